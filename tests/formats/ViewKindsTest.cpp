// Templates and prepared pages holding picture, line, shape and sub-report
// objects.

#include "app/Report.h"
#include "model/EngineState.h"
#include "model/LineView.h"
#include "model/PictureView.h"
#include "model/ShapeView.h"
#include "model/SubReportView.h"
#include "support/MetafileBuilder.h"
#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);

// Writes the whole binary template into memory through SaveToStream, so two saves can be compared
// byte for byte.
QByteArray savedTemplate(TkmReport& report)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    report.SaveToStream(buffer);
    return data;
}

// Format_RGB32 gives an opaque image of one uniform colour, used as the bitmap picture's content.
QImage solid(int w, int h, Qt::GlobalColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// One object of each kind on a page, each with something of its own.
void addObjects(TkmPage& page)
{
    // Placed at 10,10 with size 40 x 20; with flStretched its 4 x 2 pixel bitmap is expected to
    // fill that whole box when drawn. BlobType btJPG is checked separately from the BMP bytes
    // after reloading.
    auto picture = std::make_unique<TkmPictureView>();
    picture->Name = QStringLiteral("Picture1");
    picture->PlaceAt(10, 10, 40, 20);
    picture->Flags = flStretched;
    picture->BlobType = btJPG;
    picture->Picture.Assign(TkmGraphicKind::Bitmap, kmtest::encodedImage(solid(4, 2, Qt::red), "BMP"));
    page.Add(std::move(picture));

    kmtest::EmfBuilder emf;
    // A small metafile built record by record; the drawing test expects it to show kBlue at the
    // middle of its 20 x 20 box.
    emf.record(39, kmtest::dwords({1, 0, 0xFF0000, 0}))
        .record(37, kmtest::dwords({1}))
        .record(37, kmtest::dwords({0x80000008}))
        .record(43, kmtest::dwords({0, 0, 10, 10}));
    auto metafile = std::make_unique<TkmPictureView>();
    metafile->Name = QStringLiteral("Picture2");
    metafile->PlaceAt(60, 10, 20, 20);
    metafile->Picture.Assign(TkmGraphicKind::Metafile, emf.build(QSize(10, 10)));
    page.Add(std::move(metafile));

    auto line = std::make_unique<TkmLineView>();
    line->Name = QStringLiteral("Line1");
    // Height 0 with a top frame 2 units wide, so the line shows only as its frame; FrameColor
    // 0x0000FF is expected to draw as kRed.
    line->PlaceAt(10, 50, 80, 0);
    line->FrameTyp = fbTop;
    line->FrameWidth = 2;
    line->FrameColor = 0x0000FF;
    page.Add(std::move(line));

    auto shape = std::make_unique<TkmShapeView>();
    shape->Name = QStringLiteral("Shape1");
    shape->PlaceAt(10, 60, 30, 20);
    shape->ShapeKind = skRectangle;
    // FillColor 0xFF0000 is expected to draw as kBlue in the drawing test.
    shape->FillColor = 0xFF0000;
    page.Add(std::move(shape));

    auto sub = std::make_unique<TkmSubReportView>();
    sub->Name = QStringLiteral("SubReport1");
    sub->PlaceAt(100, 10, 50, 20);
    // TargetPageIndex 1 points at the template's second page, which is why the round-trip test
    // adds two pages before filling the first.
    sub->TargetPageIndex = 1;
    page.Add(std::move(sub));
}

// Holds a RecordingScope for each test; TearDown resets the engine's CurrentReport to null after
// each test.
class ViewKinds : public ::testing::Test {
protected:
    RecordingScope ui;
    TkmReport report;
    void TearDown() override { Engine().CurrentReport = nullptr; }
};

TEST_F(ViewKinds, TemplatesRoundTripByteForByte)
{
    report.Pages.AddPage();
    report.Pages.AddPage();
    addObjects(*report.Pages[0]);
    const QByteArray first = savedTemplate(report);

    TkmReport reloaded;
    // QBuffer takes a non-const pointer even for reading; opening it ReadOnly leaves first
    // unchanged.
    QBuffer in(const_cast<QByteArray*>(&first));
    in.open(QIODevice::ReadOnly);
    ASSERT_EQ(reloaded.LoadFromStream(in), TkmLoadResult::Loaded);
    const TkmPage& page = *reloaded.Pages[0];
    // All five objects come back in the order they were added, each as its own class.
    ASSERT_EQ(page.Count(), 5);
    EXPECT_EQ(page.Object(0)->ClassName(), QStringLiteral("TkmPictureView"));
    EXPECT_EQ(page.Object(1)->ClassName(), QStringLiteral("TkmPictureView"));
    EXPECT_EQ(page.Object(2)->ClassName(), QStringLiteral("TkmLineView"));
    EXPECT_EQ(page.Object(3)->ClassName(), QStringLiteral("TkmShapeView"));
    EXPECT_EQ(page.Object(4)->ClassName(), QStringLiteral("TkmSubReportView"));
    EXPECT_EQ(static_cast<const TkmSubReportView*>(page.Object(4))->TargetPageIndex, 1);
    EXPECT_EQ(static_cast<const TkmPictureView*>(page.Object(1))->Picture.Kind(), TkmGraphicKind::Metafile);

    // Saving the reloaded report must give the same bytes, which shows every property read back is
    // written out the same way.
    const QByteArray second = savedTemplate(reloaded);
    // Everything but the time of the last change, the final eight bytes.
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(second.chopped(8), first.chopped(8));
}

TEST_F(ViewKinds, PreparedPagesKeepAndDrawThem)
{
    TkmPage templatePage;
    addObjects(templatePage);
    {
        const TkmRunModeScope build(rmBuild);
        // In rmBuild mode the template page starts prepared page 0 and objects are written onto
        // it; the scope ends before saving.
        report.PreparedPages.AddPage(templatePage);
        // Sub-reports print their page instead of themselves.
        for (TkmView* view : templatePage.ObjectList())
            if (view->ObjKind != okSubReport)
                report.PreparedPages.WriteObject(0, *view);
    }
    QByteArray file;
    {
        QBuffer out(&file);
        out.open(QIODevice::WriteOnly);
        report.PreparedPages.SaveToStream(out);
    }
    TkmReport reader;
    QBuffer in(&file);
    in.open(QIODevice::ReadOnly);
    reader.PreparedPages.LoadFromStream(in);
    ASSERT_EQ(reader.PreparedPages.Count(), 1);
    // The page stream loaded from the file must equal the one built in memory.
    EXPECT_EQ(reader.PreparedPages.Pages(0).Stream, report.PreparedPages.Pages(0).Stream);

    TkmPage& page = reader.PreparedPages.ObjectsToPage(0);
    // Four objects rather than five because the sub-report was not written; indices 0 to 3 are the
    // bitmap, metafile, line and shape.
    ASSERT_EQ(page.Count(), 4);
    const auto* picture = dynamic_cast<const TkmPictureView*>(page.Object(0));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->BlobType, btJPG);
    EXPECT_EQ(picture->Picture.Graphic()->Data(),
              static_cast<const TkmPictureView*>(templatePage.Object(0))->Picture.Graphic()->Data());
    EXPECT_EQ(dynamic_cast<const TkmShapeView*>(page.Object(3))->ShapeKind, skRectangle);

    // The page drawn at twice its size.
    const km::PageMetrics& metrics = reader.PreparedPages.Pages(0).Metrics;
    // Each report unit becomes two pixels, so the bitmap at 10,10 sized 40 x 20 covers pixels 20
    // to 100 across and 20 to 60 down.
    QImage image(metrics.PageWidth * 2, metrics.PageHeight * 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        reader.PreparedPages.Draw(0, p, image.rect());
    }
    EXPECT_EQ(image.pixel(40, 40), kRed);     // bitmap picture, stretched to 80 x 40
    // (98,40) lies just inside the bitmap's right edge at pixel 100, showing the 4 x 2 bitmap
    // fills the stretched box.
    EXPECT_EQ(image.pixel(98, 40), kRed);
    EXPECT_EQ(image.pixel(140, 40), kBlue);   // metafile picture
    EXPECT_EQ(image.pixel(100, 100), kRed);   // line: 2 units wide, drawn 4 pixels wide
    EXPECT_EQ(image.pixel(40, 140), kBlue);   // shape filled blue
    // (250,40) falls inside the sub-report's box, pixels 200 to 300 across, which stays white
    // since the sub-report drew nothing.
    EXPECT_EQ(image.pixel(250, 40), qRgb(255, 255, 255));
}

}  // namespace
