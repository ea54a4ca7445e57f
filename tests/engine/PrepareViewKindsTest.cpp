// Pictures, lines, shapes and sub-reports in a report being prepared.

#include "PreparedReport.h"

#include "TemplateBuilder.h"
#include "model/BandView.h"
#include "model/EngineState.h"
#include "model/LineView.h"
#include "model/PictureView.h"
#include "model/RichView.h"
#include "platform/RichLayout.h"
#include "model/ShapeView.h"
#include "model/SubReportView.h"
#include "support/MetafileBuilder.h"
#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace {

// The fixture is set up like ListReport, with a template page per test, plus add, which puts any
// view kind straight onto that page.
class PrepareViewKinds : public ::testing::Test {
protected:
    PrepareViewKinds() : build(report), page(build.AddPage()) { report.ShowProgress = false; }

    template <typename View>
    View& add(int left, int top, int width, int height)
    {
        // The page takes ownership of the new view. The cast back to View is sound because the
        // returned object is the one just created.
        auto view = std::make_unique<View>();
        view->PlaceAt(left, top, width, height);
        // Each added view gets a name of its own within the report.
        view->MakeUniqueName();
        return static_cast<View&>(*page.Add(std::move(view)));
    }

    RecordingScope recording;
    TkmReport report;
    TemplateBuilder build;
    TkmPage& page;
};

TEST_F(PrepareViewKinds, PicturesLinesAndShapesArePrintedAsTheyAre)
{
    // The views below sit 5 units inside this title band, so they print with it.
    const TkmBandView& title = build.AddBand(page, btReportTitle, 100, 60);
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The image is stored as BMP bytes so the prepared picture can be compared with them byte for
    // byte.
    const QByteArray bmp = kmtest::encodedImage(red, "BMP");
    add<TkmPictureView>(10, title.Top + 5, 40, 40).Picture.Assign(TkmGraphicKind::Bitmap, bmp);
    // The line has zero height; its top frame draws it as a horizontal rule.
    add<TkmLineView>(60, title.Top + 5, 100, 0).FrameTyp = fbTop;
    add<TkmShapeView>(200, title.Top + 5, 50, 30).ShapeKind = skEllipse;
    ASSERT_TRUE(report.Prepare());
    ASSERT_EQ(report.PreparedPages.Count(), 1);
    const TkmPage& prepared = report.PreparedPages.ObjectsToPage(0);
    std::vector<QString> classes;
    // Band views are skipped, so only the three added views count, in the order they were added.
    for (const TkmView* view : prepared.ObjectList())
        if (!view->IsBandView())
            classes.push_back(view->ClassName());
    EXPECT_EQ(classes, (std::vector<QString>{"TkmPictureView", "TkmLineView", "TkmShapeView"}));
    // The cast succeeds only if the picture is first in the object list.
    const auto* picture = dynamic_cast<const TkmPictureView*>(prepared.ObjectList().front());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Picture.Graphic()->Data(), bmp);
    EXPECT_EQ(dynamic_cast<const TkmShapeView*>(prepared.ObjectList().back())->ShapeKind, skEllipse);

    // Drawn as a preview draws it.
    const km::PageMetrics& metrics = report.PreparedPages.Pages(0).Metrics;
    // The image is as large as the page's metrics, so it can hold the whole drawn page.
    QImage image(metrics.PageWidth, metrics.PageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    report.PreparedPages.Draw(0, p, image.rect());
    p.end();
    // The pixel 20 units inside the 40 by 40 picture must be red, which shows the picture was
    // drawn at its prepared place.
    EXPECT_EQ(image.pixel(picture->Left + 20, picture->Top + 20), qRgb(255, 0, 0));
}

TEST_F(PrepareViewKinds, SubReportPrintsItsPageInItsPlace)
{
    const TkmBandView& title = build.AddBand(page, btReportTitle, 100, 40);
    // Points the sub-report at the template page with index 1, the page added on the next line.
    add<TkmSubReportView>(10, title.Top + 5, 300, 20).TargetPageIndex = 1;
    TkmPage& sub = build.AddPage();
    // The sub-report's page lists three records.
    const TkmBandView& list = build.AddBand(sub, btMasterData, 100, 20, QStringLiteral("3"), QStringLiteral("List"));
    build.AddText(sub, list, 0, 0, 200, 20, QStringLiteral("Sub [LINE#]"));
    ASSERT_TRUE(report.Prepare());
    const auto pages = kmtest::PageTexts(report);
    // The sub-report's rows print in its place on the main page.
    ASSERT_EQ(pages.size(), 1u) << "the sub-report's page is not printed on its own";
    EXPECT_EQ(pages[0], QStringList({"Sub 1", "Sub 2", "Sub 3"}));
}

// A rich-text object with an expression in a stretched band taller than a
// page: the band is split and the text continues on the next page, every
// line once and in order, the last one included.
TEST_F(PrepareViewKinds, RichTextWithAnExpressionStretchesAndSplitsOverPages)
{
    TkmBandView& band = build.AddBand(page, btMasterData, 100, 20, QStringLiteral("1"), QStringLiteral("Data"));
    // The band grows with the text and may split across pages; the rich text must stretch as well.
    band.Flags |= flStretched | bfBreaked;
    auto& rich = add<TkmRichView>(10, band.Top, 300, 20);
    rich.Flags |= flStretched;
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 1; i <= 80; ++i)
        rtf += "Row " + QByteArray::number(i) + " of [2*40]\\par ";
    rich.RichText.loadRtf(rtf + "}");
    ASSERT_TRUE(report.Prepare());
    ASSERT_GE(report.PreparedPages.Count(), 2);

    QStringList rows;
    for (int i = 0; i < report.PreparedPages.Count(); ++i) {
        for (TkmView* view : report.PreparedPages.ObjectsToPage(i).ObjectList()) {
            if (const auto* printed = dynamic_cast<const TkmRichView*>(view)) {
                const QString text = printed->RichText.text();
                // Splits on line feeds, carriage returns and the paragraph separator U+2029,
                // dropping empty pieces, so each paragraph gives one row however its part ends.
                rows += text.split(QRegularExpression(QStringLiteral("[\\n\\r\\x{2029}]")), Qt::SkipEmptyParts);
            }
        }
    }
    // On failure, the rows gathered so far are printed, separated by '/'.
    ASSERT_EQ(rows.size(), 80) << rows.join(QLatin1Char('/')).toStdString();
    for (int i = 1; i <= 80; ++i)
        EXPECT_EQ(rows[i - 1], QStringLiteral("Row %1 of 80").arg(i));
}

}  // namespace

namespace {

// name labels the test case; paragraph is an RTF paragraph repeated 200 times; gapY and frame go
// to the object's GapY and FrameTyp.
struct StretchCase {
    const char* name;
    const char* paragraph;  // %1 is the paragraph's number
    int gapY;
    std::uint16_t frame;
};

// gtest prints a test parameter through this function, so failure reports show the case's name.
void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.name; }

// Reuses the PrepareViewKinds page and add helper with a StretchCase parameter.
class RichStretch : public PrepareViewKinds, public ::testing::WithParamInterface<StretchCase> {};

// A stretched rich-text object far taller than a page takes exactly the
// pages its text needs: every page carries a part, each part but the last
// is as long as its box allows, and the parts give the text back whole.
TEST_P(RichStretch, TakesTheTextsPagesAndNoMore)
{
    // A stretched report title prints once, so a single rich-text object carries all the text
    // across its pages.
    TkmBandView& band = build.AddBand(page, btReportTitle, 100, 20);
    band.Flags |= flStretched;
    auto& rich = add<TkmRichView>(10, band.Top, 600, 20);
    rich.Flags |= flStretched;
    rich.GapY = GetParam().gapY;
    rich.FrameTyp = GetParam().frame;
    QString rtf = QStringLiteral("{\\rtf1\\ansi ");
    for (int i = 1; i <= 200; ++i)
        rtf += QString::fromLatin1(GetParam().paragraph).arg(i);
    rich.RichText.loadRtf((rtf + QLatin1Char('}')).toLatin1());
    // Copies the whole text before Prepare: rich is not used after preparing, and this copy is
    // what each part is measured against.
    km::RichDocument whole;
    whole.loadRtf(rich.RichText.saveRtf());
    const int gapX = rich.GapX;
    const int gapY = rich.GapY;
    // Preparing replaces the template's objects: `rich` is not used after it.
    ASSERT_TRUE(report.Prepare());

    // Lays the text out at the object's inner width, 600 minus the left and right gaps, just as
    // the parts are laid out below.
    const km::RichLayout layout(whole.document(), 600 - 2 * gapX);
    const QString all = whole.text();
    QString joined;
    // from is the offset in the whole text where the current page's part begins.
    int from = 0;
    const int pages = report.PreparedPages.Count();
    ASSERT_GT(pages, 1);
    for (int i = 0; i < pages; ++i) {
        TkmRichView* part = nullptr;
        for (TkmView* view : report.PreparedPages.ObjectsToPage(i).ObjectList())
            if (auto* printed = dynamic_cast<TkmRichView*>(view))
                part = printed;
        ASSERT_TRUE(part) << "page " << i + 1 << " of " << pages << " has no text";
        const QString text = part->RichText.text();
        ASSERT_FALSE(text.isEmpty()) << "page " << i + 1 << " of " << pages << " is blank";
        joined += text;
        int to = from + static_cast<int>(text.size());
        // A part that ends a paragraph leaves its break out.
        if (to < all.size() && all.at(to) == QChar::ParagraphSeparator) {
            joined += QChar::ParagraphSeparator;
            ++to;
        }
        if (i + 1 < pages) {
            // Not one more line would have fitted the box on this page.
            EXPECT_EQ(layout.stopPosition(from, part->Height - 2 * gapY), to) << "page " << i + 1;
        }
        // The part fits its box.
        EXPECT_LE(km::RichLayout(part->RichText.document(), 600 - 2 * gapX).heightFrom(0),
                  part->Height - 2 * gapY)
            << "page " << i + 1;
        // The next page's part must begin where this part stopped.
        from = to;
    }
    // The joined parts must equal the whole text, so no text was lost or printed twice.
    EXPECT_EQ(joined, whole.text());
}

// The cases vary paragraph spacing, font size, lines too long to break, and inner gaps with a
// frame. kmtest::NamedCase names each run after its case.
INSTANTIATE_TEST_SUITE_P(
    Texts, RichStretch,
    ::testing::Values(
        StretchCase{"space after", "{\\pard\\sa180 Para %1 text\\par}", 1, 0},
        StretchCase{"space before and after", "{\\pard\\sb240\\sa360 Para %1 text\\par}", 1, 0},
        StretchCase{"twelve points", "{\\pard\\fs24 Para %1 text\\par}", 1, 0},
        StretchCase{"long unbreakable lines",
                    "{\\pard\\sa120 %1:"
                    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\\par}",
                    1, 0},
        StretchCase{"gaps and a frame", "{\\pard\\sa180\\fs28 Para %1 text\\par}", 6, 15}),
    kmtest::NamedCase());

}  // namespace
