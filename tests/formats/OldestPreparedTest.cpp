// Prepared reports of the oldest form: a text of printer names, the page
// count, and every page as one metafile picture.
#include "app/Report.h"
#include "model/Page.h"
#include "model/PictureView.h"
#include "platform/Error.h"
#include "support/MetafileBuilder.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

using kmtest::putU16;
using kmtest::putU32;
using kmtest::words;

// A page picture: black over the left half of a 100 x 100 frame.
QByteArray leftHalfBlack()
{
    kmtest::WmfBuilder wmf;
    wmf.record(0x02FC, words({0, 0, 0, 0}));  // CREATEBRUSHINDIRECT: solid black
    wmf.record(0x012D, words({0}));           // SELECTOBJECT
    wmf.record(0x041B, words({100, 50, 0, 0}));  // RECTANGLE: bottom, right, top, left
    return wmf.build(QRect(0, 0, 100, 100), 96);
}

// The file: printer names, then per page its end offset, paper
// (A4 portrait, margins honoured) and picture.
QByteArray oldestFile(int pages)
{
    QByteArray file("Office Laser\rSecond\0", 20);
    putU32(file, static_cast<std::uint32_t>(pages));
    for (int i = 0; i < pages; ++i) {
        const qsizetype start = file.size();
        putU32(file, 0);
        putU16(file, 9);
        putU32(file, 2100);
        putU32(file, 2970);
        file.append(char(0));
        file.append(char(1));
        file += leftHalfBlack();
        QByteArray end;
        putU32(end, static_cast<std::uint32_t>(file.size()));
        file.replace(start, 4, end);
    }
    return file;
}

void load(TkmReport& report, QByteArray data)
{
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    report.PreparedPages.LoadFromStream(in);
}

QImage drawn(TkmReport& report, int index)
{
    QImage image(210, 297, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    report.PreparedPages.Draw(index, p, image.rect());
    return image;
}

TEST(OldestPreparedForm, EveryPageIsAPictureCoveringThePage)
{
    TkmReport report;
    load(report, oldestFile(2));
    ASSERT_EQ(report.PreparedPages.Count(), 2);
    EXPECT_EQ(report.PrinterName, QStringLiteral("Office Laser"));
    TkmPreparedPage& record = report.PreparedPages.Pages(1);
    EXPECT_EQ(record.PaperWidth, 2100);
    EXPECT_EQ(record.PaperBin, -1);
    const TkmPage& page = report.PreparedPages.ObjectsToPage(1);
    ASSERT_EQ(page.Count(), 1);
    const auto* picture = dynamic_cast<const TkmPictureView*>(page.Object(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Left, 0);
    EXPECT_EQ(picture->Top, 0);
    EXPECT_EQ(picture->Width, record.Metrics.PageWidth);
    EXPECT_EQ(picture->Height, record.Metrics.PageHeight);
    EXPECT_EQ(picture->Picture.Kind(), TkmGraphicKind::Metafile);
    EXPECT_FALSE(picture->Picture.Empty());
}

// Played through the metafile player, the picture fills the page.
TEST(OldestPreparedForm, PagesDrawTheirPictures)
{
    TkmReport report;
    load(report, oldestFile(1));
    const QImage image = drawn(report, 0);
    EXPECT_EQ(image.pixelColor(50, 150), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(160, 150), QColor(Qt::white));
}

// Saved again, the report is of the current form with the same pictures.
TEST(OldestPreparedForm, SavedInTheCurrentForm)
{
    TkmReport report;
    load(report, oldestFile(1));
    QByteArray saved;
    {
        QBuffer out(&saved);
        out.open(QIODevice::WriteOnly);
        report.PreparedPages.SaveToStream(out);
    }
    EXPECT_EQ(static_cast<std::uint8_t>(saved.at(0)), 25);
    TkmReport again;
    load(again, saved);
    ASSERT_EQ(again.PreparedPages.Count(), 1);
    EXPECT_EQ(drawn(again, 0), drawn(report, 0));
}

TEST(OldestPreparedForm, CutFilesRaise)
{
    const QByteArray data = oldestFile(1);
    for (qsizetype cut = 20; cut < data.size(); cut += 7) {
        TkmReport report;
        EXPECT_THROW(load(report, data.left(cut)), km::StreamError) << cut;
        EXPECT_EQ(report.PreparedPages.Count(), 0);
    }
}

}  // namespace
