/*
 * Tests that rich-text views survive a template save and load. Their RTF is stored as given, the
 * text reads back with its paragraphs intact, and an edited text is what gets saved. The helpers
 * save a report to a byte array and load it back, counting only a full Loaded result as success.
 * withoutSaveTime drops the trailing save time so that two saves can be compared byte for byte.
 * addRich places a rich view on the report's first page, which must already exist.
 */
#include "app/Report.h"
#include "model/EngineState.h"
#include "model/RichView.h"
#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

#include <QBuffer>

namespace {

QByteArray saved(TkmReport& report)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    report.SaveToStream(buffer);
    return data;
}

// Only Loaded counts as success; any other result, such as Incomplete, gives false.
bool loadFrom(TkmReport& report, QByteArray data)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return report.LoadFromStream(buffer) == TkmLoadResult::Loaded;
}

// The save time closes the stream; everything before it must be equal.
QByteArray withoutSaveTime(const QByteArray& data) { return data.chopped(8); }

// RTF as another program writes it, which this program would write otherwise.
const QByteArray kRtf = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset134 "
                        "\\'cb\\'ce\\'cc\\'e5;}{\\f1\\fswiss\\fcharset0 Arial;}}\r\n"
                        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\qc\\lang2052\\f0\\fs24 "
                        "\\'ba\\'cf\\'bc\\'c6 \\cf1\\b [Total]\\cf0\\b0\\par\r\n\\pard\\f1\\fs20 Arial \\u8364? text\\par\r\n}\r\n";

class RichTemplate : public ::testing::Test {
protected:
    RecordingScope ui;
    TkmReport report;

    void TearDown() override { Engine().CurrentReport = nullptr; }

    // Adds to the first template page, so a page must have been added beforehand. The RTF is
    // loaded only when given, which leaves Rich2 with empty rich text. Add returns the stored
    // view, which is cast back to its known type.
    TkmRichView& addRich(const QString& name, const QByteArray& rtf)
    {
        auto rich = std::make_unique<TkmRichView>();
        rich->Name = name;
        rich->PlaceAt(20, 40, 300, 60);
        if (!rtf.isEmpty())
            rich->RichText.loadRtf(rtf);
        return static_cast<TkmRichView&>(*report.Pages[0]->Add(std::move(rich)));
    }
};

TEST_F(RichTemplate, RoundTripsByteForByte)
{
    report.Pages.AddPage();
    // Sets flag bit 16 on the first view so the test can check that flags survive the round trip.
    addRich(QStringLiteral("Rich1"), kRtf).Flags |= 16;
    addRich(QStringLiteral("Rich2"), QByteArray());
    const QByteArray first = saved(report);
    // The RTF must appear in the saved stream byte for byte, not rewritten.
    EXPECT_TRUE(first.contains(kRtf));

    TkmReport copy;
    ASSERT_TRUE(loadFrom(copy, first));
    ASSERT_EQ(copy.Pages.Count(), 1);
    const std::vector<TkmView*>& objects = copy.Pages[0]->ObjectList();
    ASSERT_EQ(objects.size(), 2u);
    const auto* rich = dynamic_cast<TkmRichView*>(objects[0]);
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->Flags & 16, 16);
    // The paragraphs of the RTF come back joined by the Unicode paragraph separator.
    EXPECT_EQ(rich->RichText.text(), QStringLiteral("合计 [Total]") + QChar::ParagraphSeparator + QStringLiteral("Arial € text"));
    EXPECT_TRUE(dynamic_cast<TkmRichView*>(objects[1])->RichText.isEmpty());
    EXPECT_EQ(withoutSaveTime(saved(copy)), withoutSaveTime(first));
}

TEST_F(RichTemplate, EditedTextIsSavedAndReadBack)
{
    report.Pages.AddPage();
    TkmRichView& rich = addRich(QStringLiteral("Rich1"), kRtf);
    // Replaces ten characters starting at position 3; the copy must read the edited text, not the
    // text of the RTF first loaded.
    rich.RichText.replace(3, 10, QStringLiteral("合计值"));
    TkmReport copy;
    ASSERT_TRUE(loadFrom(copy, saved(report)));
    const auto* read = dynamic_cast<TkmRichView*>(copy.Pages[0]->ObjectList().at(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->RichText.text(), rich.RichText.text());
}

}  // namespace
