// Pictures, lines, shapes and rich text on a prepared page, exported by the
// filters that show them: each lands where it was printed.

#include "ExportFixture.h"
#include "ReadBack.h"
#include "export/HTML2Export.h"
#include "export/HTMExport.h"
#include "export/ImageExport.h"
#include "export/PDFExport.h"
#include "export/RTFExport.h"
#include "model/LineView.h"
#include "model/PictureView.h"
#include "model/RichView.h"
#include "model/ShapeView.h"
#include "support/MetafileBuilder.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

using kmtest::readFile;

// The red of the bitmap placed in the picture view; both the page export and the HTML picture file
// are sampled against it.
constexpr QRgb kRed = qRgb(255, 0, 0);

// Prints one view of each kind onto a single prepared page. The pixels sampled in the tests lie
// inside the rectangles given to PlaceAt here, so moving a view means moving those samples.
class ViewKindsExport : public kmtest::ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        addPage();
        TkmPictureView picture;
        picture.PlaceAt(20, 20, 40, 40);
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        picture.Picture.Assign(TkmGraphicKind::Bitmap, kmtest::encodedImage(red, "BMP"));
        print(picture);

        TkmShapeView shape;
        shape.PlaceAt(100, 20, 60, 40);
        shape.ShapeKind = skRectangle;
        // The value keeps red in its low byte, which is why the export must show qRgb(0, 0, 255)
        // inside this rectangle.
        shape.FillColor = 0xFF0000;  // blue
        print(shape);

        TkmLineView line;
        // Zero height with a top frame of width 3 gives a horizontal line at y 40, sampled at x
        // 250.
        line.PlaceAt(200, 40, 100, 0);
        line.FrameTyp = fbTop;
        line.FrameWidth = 3;
        print(line);

        TkmRichView rich;
        rich.PlaceAt(20, 100, 300, 40);
        rich.RichText.loadRtf("{\\rtf1 Rich text here}");
        print(rich);
    }

    // Reference rendering of page 0, drawn at its metric size over white, so that the BMP export
    // can be compared with it pixel for pixel.
    QImage pageDrawn()
    {
        const km::PageMetrics& metrics = report.PreparedPages.Pages(0).Metrics;
        QImage image(metrics.PageWidth, metrics.PageHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        report.PreparedPages.Draw(0, p, image.rect());
        return image;
    }
};

TEST_F(ViewKindsExport, PictureExportShowsEveryKindWherePrinting)
{
    TkmBMPExport filter;
    // With cropping off, the exported image is expected to keep the full page size; the assertion
    // below checks this.
    filter.Options().AssignText(QStringLiteral("CropImages"), QStringLiteral("false"));
    filter.ShowDialog = false;
    ASSERT_TRUE(report.ExportPrepared(filter, path(QStringLiteral("page.bmp"))));
    QImage exported;
    // The filter is given page.bmp but writes the first page as page_1.bmp.
    ASSERT_TRUE(exported.loadFromData(readFile(path(QStringLiteral("page_1.bmp")))));
    const QImage drawn = pageDrawn();
    ASSERT_EQ(exported.size(), drawn.size());
    EXPECT_EQ(exported.pixel(40, 40), kRed) << "picture";
    EXPECT_EQ(exported.pixel(130, 40), qRgb(0, 0, 255)) << "shape fill";
    EXPECT_EQ(qGray(exported.pixel(250, 40)), 0) << "line";
    // Any pixel darker than gray 128 in the box x 25 to 199, y 102 to 129 counts as ink; both
    // loops stop at the first one found.
    bool richInk = false;
    for (int x = 25; x < 200 && !richInk; ++x)
        for (int y = 102; y < 130 && !richInk; ++y)
            richInk = qGray(exported.pixel(x, y)) < 128;
    EXPECT_TRUE(richInk) << "rich text";
    // Beyond the samples, the whole export must equal the reference rendering once both are in
    // RGB32.
    EXPECT_EQ(exported.convertToFormat(QImage::Format_RGB32), drawn);
}

TEST_F(ViewKindsExport, PdfHoldsTheRichTextAndThePicture)
{
    TkmPDFExport filter;
    exported(filter, QStringLiteral("page.pdf"));
    EXPECT_TRUE(kmtest::pdfText(path(QStringLiteral("page.pdf"))).contains(QStringLiteral("Rich text here")));
    // pdfimages -list prints two header lines and then one line per image, so three non-empty
    // lines mean at least one image in the PDF.
    const QString images =
        kmtest::runReader(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path(QStringLiteral("page.pdf"))});
    EXPECT_GE(images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3) << images.toStdString();
}

TEST_F(ViewKindsExport, HtmlExportsWritePictureFiles)
{
    TkmHTMExport simple;
    simple.ExportPictures = true;
    const QByteArray htm = exported(simple, QStringLiteral("simple.htm"));
    // The img tag names the written picture file and carries the picture view's 40 x 40 size.
    EXPECT_TRUE(htm.contains("<img src=\"htm0.bmp\" width=\"40\" height=\"40\">")) << htm.toStdString();
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(readFile(path(QStringLiteral("htm0.bmp")))));
    EXPECT_EQ(picture.pixel(1, 1), kRed);

    TkmHTML2Export styled;
    const QByteArray html = exported(styled, QStringLiteral("styled.html"));
    // The tag may come out in either case; the pictures go into the styled.files folder as BMP or
    // JPEG.
    EXPECT_TRUE(html.contains("<img") || html.contains("<IMG")) << html.toStdString();
    EXPECT_FALSE(QDir(path(QStringLiteral("styled.files"))).entryList({QStringLiteral("*.bmp"), QStringLiteral("*.jpg")},
                                                                      QDir::Files)
                     .isEmpty());
}

TEST_F(ViewKindsExport, RtfEmbedsThePicture)
{
    TkmRTFExport filter;
    filter.ExportBitmaps = true;
    const QByteArray rtf = exported(filter, QStringLiteral("page.rtf"));
    // Exactly one picture group is expected in the RTF.
    EXPECT_EQ(rtf.count("{\\pict"), 1);
}

}  // namespace
