/*
 * Covers the page-picture exports to BMP, JPEG and TIFF. The fixture prints filled boxes or text,
 * runs a filter with its dialog off and a page range, and reads each written picture back. One
 * file is written per exported page, named from the export name with the page number before the
 * extension, while no file is created under the export name itself. Cases check the crop box
 * around the drawn objects, monochrome output, the uncropped page against a direct drawing, file
 * naming, JPEG quality clamping, option defaults and the TIFF layout of one-bit pictures.
 */
#include "export/ImageExport.h"

#include "ExportFixture.h"
#include "export/ExportRegistry.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <functional>

namespace {

using kmtest::readFile;

class ImageExportTest : public kmtest::ExportFixture {
protected:
    // A filled box without text.
    void addBox(int left, int top, int width, int height, km::Color fill = 0x0000FF)
    {
        // The default fill 0x0000FF is expected to come out red (red above 200, blue below 60),
        // since colours keep red in the low byte.
        TkmMemoView memo;
        memo.PlaceAt(left, top, width, height);
        memo.FillColor = fill;
        print(memo);
    }

    // Exports through the filter with its own page range; answers whether it went.
    bool run(TkmImgFltExport& filter, const QString& range = QString(), const QString& name = QStringLiteral("out.bmp"))
    {
        // The dialog is off so the run needs no user; an empty range string is parsed as well, and
        // with it a one-page report gives its single file.
        filter.ShowDialog = false;
        filter.AcceptPageRange(TkmPageRange::Parse(range));
        // The result of ExportPrepared is returned unchanged so callers can assert it.
        return report.ExportPrepared(filter, path(name));
    }

    QImage picture(const QString& name) const
    {
        // A file that fails to load leaves a null image of size 0 by 0, which then fails the size
        // checks.
        QImage image;
        image.loadFromData(readFile(path(name)));
        return image;
    }

    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Page 0's paper size in pixels, used to build expectations for uncropped and capped pictures.
    QSize paper() { return {report.PreparedPages.Pages(0).Metrics.PageWidth, report.PreparedPages.Pages(0).Metrics.PageHeight}; }
};

struct FormatCase {
    const char* name;
    // A factory rather than an instance, because each test builds its own filter.
    std::function<std::unique_ptr<TkmImgFltExport>()> make;
    QString file;
    // The leading bytes each format's file must start with.
    QByteArray magic;
};

std::vector<FormatCase> formatCases()
{
    return {
        {"Bmp", [] { return std::make_unique<TkmBMPExport>(); }, QStringLiteral("out_1.bmp"), "BM"},
        {"Jpeg", [] { return std::make_unique<TkmJPEGExport>(); }, QStringLiteral("out_1.jpg"), "\xFF\xD8"},
        {"Tiff", [] { return std::make_unique<TkmTIFFExport>(); }, QStringLiteral("out_1.tif"), "II*"},
    };
}

class ImageFormatTest : public ImageExportTest, public ::testing::WithParamInterface<FormatCase> {};

// The box of the one object plus one pixel each way, one file per page,
// no export file.
TEST_P(ImageFormatTest, WritesOneCroppedPicturePerPage)
{
    addPage();
    addBox(100, 50, 200, 20);
    const std::unique_ptr<TkmImgFltExport> filter = GetParam().make();
    ASSERT_TRUE(run(*filter));
    EXPECT_EQ(files(), QStringList{GetParam().file});
    const QByteArray bytes = readFile(path(GetParam().file));
    EXPECT_TRUE(bytes.startsWith(GetParam().magic));
    const QImage image = picture(GetParam().file);
    // The box runs from 100 to 300 across and 50 to 70 down, giving 201 by 21; pixel 100,10 is
    // page point 200,60 inside the box, and 200,20 is the extra corner pixel outside it.
    ASSERT_EQ(image.size(), QSize(201, 21));
    const QColor inside = image.pixelColor(100, 10);
    EXPECT_GT(inside.red(), 200);
    EXPECT_LT(inside.blue(), 60);
    EXPECT_GT(qGray(image.pixel(200, 20)), 240) << "the extra pixel stays white";
}

TEST_P(ImageFormatTest, MonochromeIsOneBitBlackAndWhite)
{
    addPage();
    addBox(10, 10, 30, 8, 0x000000);
    const std::unique_ptr<TkmImgFltExport> filter = GetParam().make();
    filter->Monochrome = true;
    ASSERT_TRUE(run(*filter));
    const QImage image = picture(GetParam().file);
    // A 30 by 8 box gives 31 by 9; pixel 5,5 lies in the black box and 30,8 is the extra white
    // corner.
    ASSERT_EQ(image.size(), QSize(31, 9));
    if (GetParam().magic != "\xFF\xD8") {  // a JPEG image holds grey levels
        EXPECT_EQ(image.depth(), 1);
    }
    EXPECT_LT(qGray(image.pixel(5, 5)), 30);
    EXPECT_GT(qGray(image.pixel(30, 8)), 225);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageFormatTest, ::testing::ValuesIn(formatCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct CropCase {
    const char* name;
    // Each box is left, top, width and height of one printed box; size is the expected picture
    // size.
    std::vector<QRect> boxes;
    QSize size;
    // The width runs from the paper's right edge to the cap.
    bool cappedWidth = false;
};

void PrintTo(const CropCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

std::vector<CropCase> cropCases()
{
    // Worked cases: boxes at 100,50 20x20 and 10,200 30x10 span x 10 to 120 and y 50 to 210, so
    // 111 by 161. A box from -50,-20 to 50,20 is cut at the paper's edge to 0..50 and 0..20,
    // giving 51 by 21. Nothing left on the paper gives 1 by 1. For the huge left only the height,
    // 10 to 20 plus one, is fixed here.
    return {
        {"OneObject", {{100, 50, 200, 20}}, {201, 21}},
        {"TwoObjectsSpanBoth", {{100, 50, 20, 20}, {10, 200, 30, 10}}, {111, 161}},
        {"NoObjectsGiveOneWhitePixel", {}, {1, 1}},
        {"AboveAndLeftOfThePaperIsCut", {{-50, -20, 100, 40}}, {51, 21}},
        {"WhollyOffThePaperGivesOneWhitePixel", {{-500, -500, 100, 40}}, {1, 1}},
        {"HugePositionsAreCapped", {{2000000000, 10, 100, 10}}, {0, 11}, true},
    };
}

class CropTest : public ImageExportTest, public ::testing::WithParamInterface<CropCase> {};

TEST_P(CropTest, PictureSize)
{
    addPage();
    for (const QRect& box : GetParam().boxes)
        addBox(box.x(), box.y(), box.width(), box.height());
    TkmBMPExport filter;
    ASSERT_TRUE(run(filter));
    QSize expected = GetParam().size;
    // The crop box starts at the paper's right and bottom edges.
    if (GetParam().cappedWidth)
        expected.setWidth(TkmPageBitmap::kMaxSide - paper().width());
    EXPECT_EQ(picture(QStringLiteral("out_1.bmp")).size(), expected);
}

INSTANTIATE_TEST_SUITE_P(Boxes, CropTest, ::testing::ValuesIn(cropCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Uncropped, the picture is the page exactly as printing draws it.
TEST_F(ImageExportTest, UncroppedPictureIsThePageAsDrawn)
{
    addPage();
    addBox(30, 40, 120, 30, 0x00FF00);
    addMemo({{QStringLiteral("Total 价格")}, 200, 300, 150, 20, 15});
    TkmBMPExport filter;
    // With cropping off the whole paper is written.
    filter.CropImages = false;
    ASSERT_TRUE(run(filter));
    // Both images are brought to RGB32 so the comparison is of pixels, not of storage formats.
    const QImage exported = picture(QStringLiteral("out_1.bmp")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(exported.size(), paper());

    QImage drawn(paper(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        // Drawn onto white at paper size, the same way printing draws page 0.
        report.PreparedPages.Draw(0, painter, QRect(QPoint(0, 0), paper()));
    }
    EXPECT_EQ(exported, drawn);
    // Point 250,310 lies inside the text memo at 200,300, so an all-white result fails here.
    EXPECT_NE(exported.pixel(250, 310), qRgb(255, 255, 255)) << "the text is drawn";
}

TEST_F(ImageExportTest, PageRangePicksThePagesAndNamesThem)
{
    for (int i = 0; i < 5; ++i) {
        addPage();
        // Box widths 20 to 24 tell the pages apart; page 3 has width 22 and so gives 23 by 21.
        addBox(10, 10, 20 + i, 20);
    }
    TkmTIFFExport filter;
    ASSERT_TRUE(run(filter, QStringLiteral("2-3"), QStringLiteral("pages.tif")));
    // Only pages 2 and 3 are written, each numbered by its page in the report, not by its place in
    // the range.
    EXPECT_EQ(files(), (QStringList{QStringLiteral("pages_2.tif"), QStringLiteral("pages_3.tif")}));
    EXPECT_EQ(picture(QStringLiteral("pages_3.tif")).size(), QSize(23, 21));
}

// The export file that was there before is neither written nor deleted.
TEST_F(ImageExportTest, LeavesAnExistingExportFileAlone)
{
    QFile old(path(QStringLiteral("out.bmp")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("mine");
    old.close();
    addPage();
    addBox(0, 0, 5, 5);
    TkmBMPExport filter;
    ASSERT_TRUE(run(filter));
    // The existing file keeps its bytes while the page file is written beside it.
    EXPECT_EQ(readFile(path(QStringLiteral("out.bmp"))), QByteArray("mine"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("out_1.bmp"))));
}

struct NameCase {
    const char* fileName;
    const char* page3;
};

TEST(ImageExportNames, ExtensionReplacedByPageNumber)
{
    const NameCase cases[] = {
        {"/tmp/a/report.bmp", "/tmp/a/report_3.bmp"},
        {"/tmp/a/report", "/tmp/a/report_3.bmp"},
        {"/tmp/a.b/report", "/tmp/a.b/report_3.bmp"},
        {"/tmp/a/report.x.jpg", "/tmp/a/report.x_3.bmp"},
    };
    TkmBMPExport filter;
    for (const NameCase& c : cases) {
        filter.FileName = QString::fromLatin1(c.fileName);
        EXPECT_EQ(filter.PageFileName(3), QString::fromLatin1(c.page3)) << c.fileName;
    }
}

// Quality is used within 1 to 100.
TEST_F(ImageExportTest, JpegQualityIsClamped)
{
    addPage();
    addMemo({{QStringLiteral("quality")}, 10, 10, 120, 20, 15});
    // Every call writes q_1.jpg again, so each result is read straight after its own run.
    auto jpeg = [&](int quality) {
        TkmJPEGExport filter;
        filter.Quality = quality;
        EXPECT_TRUE(run(filter, QString(), QStringLiteral("q.jpg")));
        return readFile(path(QStringLiteral("q_1.jpg")));
    };
    const QByteArray best = jpeg(100);
    const QByteArray worst = jpeg(1);
    EXPECT_NE(best, worst);
    EXPECT_GT(best.size(), worst.size());
    // Equal bytes at the bounds show that out-of-range values are clamped rather than rejected,
    // since run also succeeds for each of them.
    EXPECT_EQ(jpeg(1000), best);
    EXPECT_EQ(jpeg(-5), worst);
    EXPECT_EQ(jpeg(0), worst);
}

TEST_F(ImageExportTest, OptionsAndCaptions)
{
    TkmJPEGExport filter;
    // Options read back as text give the defaults.
    EXPECT_EQ(filter.Options().ReadText(QStringLiteral("Quality")), QStringLiteral("90"));
    EXPECT_EQ(filter.Options().ReadText(QStringLiteral("CropImages")), QStringLiteral("true"));
    EXPECT_EQ(filter.Options().ReadText(QStringLiteral("Monochrome")), QStringLiteral("false"));
    // These two are constructed before ExportFilters is read, because the list is checked for
    // their captions too.
    TkmBMPExport bmp;
    TkmTIFFExport tiff;
    QStringList captions;
    for (const TkmExportFilterInfo& info : ExportFilters())
        captions << info.Caption + QLatin1Char('|') + info.Mask;
    EXPECT_TRUE(captions.contains(QStringLiteral("BMP file (*.bmp)|*.bmp")));
    EXPECT_TRUE(captions.contains(QStringLiteral("JPEG file (*.jpg)|*.jpg")));
    EXPECT_TRUE(captions.contains(QStringLiteral("TIFF file (*.tif)|*.tif")));
}

TEST_F(ImageExportTest, MonochromeTiffUsesTheBilevelLayout)
{
    addPage();
    addBox(0, 0, 8, 8);
    TkmTIFFExport filter;
    filter.Monochrome = true;
    ASSERT_TRUE(run(filter, QString(), QStringLiteral("m.tif")));
    const QByteArray file = readFile(path(QStringLiteral("m_1.tif")));
    // Bits per sample 1 and photometric 1 at the directory's entries 4 and 6.
    const int directory = static_cast<quint8>(file[4]) | static_cast<quint8>(file[5]) << 8;
    EXPECT_EQ(file.mid(directory, 2), QByteArray("\x0E\x00", 2));
    EXPECT_EQ(file.mid(directory + 2 + 3 * 12, 12), QByteArray("\x02\x01\x03\x00\x01\x00\x00\x00\x01\x00\x00\x00", 12));
    EXPECT_EQ(file.mid(directory + 2 + 5 * 12, 12), QByteArray("\x06\x01\x03\x00\x01\x00\x00\x00\x01\x00\x00\x00", 12));
}

}  // namespace
