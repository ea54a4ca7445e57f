// The PDF export against Qt's own PDF engine drawing the same pages on the
// same sheets: the text read back is the same, word for word and where it
// stands, every font is an embedded subset that maps back to text, and the
// pages look the same when rendered.

#include "ExportFixture.h"
#include "ReadBack.h"
#include "export/PDFExport.h"
#include "export/pdf/PdfDocument.h"
#include "export/pdf/PdfSheet.h"
#include "model/LineView.h"
#include "model/PictureView.h"
#include "model/RichView.h"
#include "model/ShapeView.h"
#include "support/MetafileBuilder.h"
#include "platform/ScopedValue.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>


namespace {

using kmtest::runReader;

// The pages drawn the way the export drew them before it had a writer of
// its own: QPainter on Qt's PDF engine, each object as printing draws it.
class QtPdfExport : public TkmExportFilter {
public:
    QString ClassName() const override { return QStringLiteral("QtPdfExport"); }

    void BeginExportDoc() override
    {
        writer_ = std::make_unique<QPdfWriter>(OutStream);
        writer_->setResolution(TkmPDFExport::kResolution);
    }

    void BeginExportPage() override
    {
        const TkmPreparedPage* page = PreparedPage(++pageNo_);
        writer_->setPageLayout(km::pdf::SheetLayout(*page));
        if (!painter_.isActive())
            painter_.begin(writer_.get());
        else
            writer_->newPage();
        target_ = km::pdf::TargetOnSheet(*page, QSize(writer_->width(), writer_->height()));
        scaleX_ = static_cast<double>(target_.width()) / page->Metrics.PageWidth;
        scaleY_ = static_cast<double>(target_.height()) / page->Metrics.PageHeight;
    }

    void ExportObject(int, int, TkmView& view) override
    {
        const km::ScopedValue<double> zoomX(view.ZoomX, scaleX_);
        const km::ScopedValue<double> zoomY(view.ZoomY, scaleY_);
        const km::ScopedValue<int> shiftX(view.ShiftX, target_.left());
        const km::ScopedValue<int> shiftY(view.ShiftY, target_.top());
        const km::ScopedValue<bool> toPrinter(view.ToPrinter, true);
        painter_.save();
        view.Paint(painter_);
        painter_.restore();
    }

    void EndExportDoc() override
    {
        painter_.end();
        writer_.reset();
    }

private:
    int pageNo_ = 0;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    QRect target_;
    double scaleX_ = 1, scaleY_ = 1;
};

// A page of a PDF file rendered in grey by pdftoppm.
QImage rendered(const QString& file, int page, const QString& out)
{
    runReader(QStringLiteral("pdftoppm"), {"-singlefile", "-gray", "-r", "100", "-f", QString::number(page), "-l",
                                           QString::number(page), "-png", file, out});
    return QImage(out + QStringLiteral(".png"));
}

struct Difference {
    double strong = 1;  // share of pixels a quarter of the grey range or more apart
    double mean = 255;  // mean difference in grey levels
};

Difference compare(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return {};
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
    qint64 strong = 0;
    qint64 sum = 0;
    for (int y = 0; y < ga.height(); ++y) {
        const uchar* pa = ga.constScanLine(y);
        const uchar* pb = gb.constScanLine(y);
        for (int x = 0; x < ga.width(); ++x) {
            const int d = std::abs(pa[x] - pb[x]);
            sum += d;
            strong += d >= 64;
        }
    }
    const double pixels = static_cast<double>(ga.width()) * ga.height();
    return {strong / pixels, sum / pixels};
}

// The words of a PDF file with their boxes in points, as pdftotext reads them.
struct Word {
    QString text;
    double box[4];
};

std::vector<Word> words(const QString& file)
{
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<Word> found;
    const QString boxes = runReader(QStringLiteral("pdftotext"), {"-bbox", file, "-"});
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found.push_back({m.captured(5), {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                         m.captured(4).toDouble()}});
    }
    return found;
}

// The rows of pdffonts after its two heading lines.
QStringList fontRows(const QString& file)
{
    return runReader(QStringLiteral("pdffonts"), {file}).split('\n', Qt::SkipEmptyParts).mid(2);
}

class PdfWriter : public kmtest::ExportFixture {
protected:
    // A list page as reports draw them: a shaded, framed heading row, rows
    // of Chinese and Latin text with lines under them, a dashed frame, an
    // ellipse and a line.
    void listPage()
    {
        addPage();
        km::Font bold;
        bold.style = km::fsBold;
        bold.size = 12;
        const QStringList heading = {QStringLiteral("编号"), QStringLiteral("客户"), QStringLiteral("金额")};
        for (int c = 0; c < 3; ++c) {
            TkmMemoView cell;
            cell.PlaceAt(40 + 160 * c, 40, 160, 24);
            cell.Memo = {heading[c]};
            cell.Font = bold;
            cell.FrameTyp = fbLeft | fbTop | fbRight | fbBottom;
            cell.FillColor = 0xD0D0D0;
            print(cell);
        }
        for (int r = 0; r < 12; ++r) {
            const QStringList row = {QString::number(1001 + r), QStringLiteral("上海客户 %1 号").arg(r + 1),
                                     QStringLiteral("¥ %1.50").arg(1200 + 37 * r)};
            for (int c = 0; c < 3; ++c) {
                TkmMemoView cell;
                cell.PlaceAt(40 + 160 * c, 64 + 22 * r, 160, 22);
                cell.Memo = {row[c]};
                cell.FrameTyp = fbBottom;
                cell.Alignment = c == 2 ? 1 : 0;  // amounts to the right
                if (r % 2)
                    cell.FillColor = 0xF0F0F0;
                print(cell);
            }
        }
        TkmMemoView note;
        note.PlaceAt(40, 360, 480, 60);
        note.Memo = {QStringLiteral("备注: the frame is dashed, the text wraps over several lines of the box."),
                     QStringLiteral("第二行")};
        note.FrameTyp = fbLeft | fbTop | fbRight | fbBottom;
        note.FrameStyle = psDash;
        note.FrameWidth = 2;
        print(note);
        TkmShapeView ellipse;
        ellipse.PlaceAt(540, 360, 120, 60);
        ellipse.ShapeKind = skEllipse;
        ellipse.FillColor = 0x80C0FF;
        print(ellipse);
        TkmLineView line;
        line.PlaceAt(40, 440, 620, 0);
        line.FrameTyp = fbTop;
        line.FrameWidth = 3;
        print(line);
    }

    // A page of every other kind of object: a picture with a transparent
    // part, a metafile with a gradient and a hatched fill, shapes, a dashed rule, turned and
    // centred text, rich text and a face with ligatures.
    void kindsPage()
    {
        addPage();
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32 - y; ++x)
                picture.setPixel(x, y, qRgba(8 * x, 255 - 8 * y, 128, 255));
        TkmPictureView bitmap;
        bitmap.PlaceAt(40, 40, 96, 96);
        bitmap.Picture.Assign(TkmGraphicKind::Bitmap, kmtest::encodedImage(picture, "BMP"));
        print(bitmap);

        kmtest::EmfBuilder emf;
        emf.record(118, kmtest::dwords({0, 0, 99, 49, 2, 1, 0, 0, 0}) + kmtest::words({0xFF00, 0, 0, 0}) +
                            kmtest::dwords({100, 50}) + kmtest::words({0, 0, 0xFF00, 0}) + kmtest::dwords({0, 1}));
        // A hatched rectangle beside it: a pattern brush.
        emf.record(39, kmtest::dwords({1, 2, 0x0000FF, 5}))
            .record(37, kmtest::dwords({1}))
            .record(43, kmtest::dwords({110, 0, 190, 49}));
        TkmPictureView gradient;
        gradient.PlaceAt(160, 40, 200, 50);
        gradient.Picture.Assign(TkmGraphicKind::Metafile, emf.build(QSize(200, 50)));
        print(gradient);

        const TkmShapeKind kinds[] = {skRoundRectangle, skEllipse, skTriangle};
        for (int i = 0; i < 3; ++i) {
            TkmShapeView shape;
            shape.PlaceAt(400 + 90 * i, 40, 80, 60);
            shape.ShapeKind = kinds[i];
            shape.FillColor = 0x3080E0 + 0x202000 * i;
            shape.FrameWidth = 2;
            print(shape);
        }
        TkmLineView rule;
        rule.PlaceAt(40, 170, 600, 0);
        rule.FrameTyp = fbTop;
        rule.FrameStyle = psDashDot;
        print(rule);

        addMemo({{QStringLiteral("竖排 turned")}, 40, 200, 30, 160, 15, taRotated});
        addMemo({{QStringLiteral("centred 居中")}, 100, 200, 300, 24, 15, taCenter});
        km::Font carlito;
        carlito.name = QStringLiteral("Carlito");
        carlito.size = 14;
        carlito.style = km::fsItalic;
        addMemo({{QStringLiteral("office affluent fitting")}, 100, 240, 400, 30, 0, 0, carlito});
        TkmRichView rich;
        rich.PlaceAt(100, 290, 500, 60);
        rich.RichText.loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Rich {\\b bold} and {\\i italic} "
                              "{\\ul underlined} text\\par}");
        print(rich);
    }

    void exampleReport(const char* name)
    {
        ASSERT_TRUE(IsLoaded(report.LoadFromFile(QStringLiteral(KM_EXAMPLES_DIR "/") + QLatin1String(name))));
        ASSERT_TRUE(report.Prepare());
        ASSERT_GT(report.PreparedPages.Count(), 0);
    }

    struct Likeness {
        double strongPixels;  // share of pixels a quarter of the grey range apart, at most
        bool heights;         // whether the words' boxes have the same heights
        double meanGrey = 0.15;  // mean difference in grey levels, at most
    };

    // The text, fonts and pages of ours.pdf against qt.pdf.
    void expectSameAsQt(const Likeness& like)
    {
        const QString ours = path(QStringLiteral("ours.pdf"));
        const QString qt = path(QStringLiteral("qt.pdf"));
        EXPECT_EQ(runReader(QStringLiteral("pdftotext"), {ours, "-"}), runReader(QStringLiteral("pdftotext"), {qt, "-"}));
        const std::vector<Word> mine = words(ours);
        const std::vector<Word> theirs = words(qt);
        ASSERT_EQ(mine.size(), theirs.size());
        for (std::size_t i = 0; i < mine.size(); ++i) {
            EXPECT_EQ(mine[i].text, theirs[i].text);
            for (int k = 0; k < 4; k += like.heights ? 1 : 2)
                EXPECT_NEAR(mine[i].box[k], theirs[i].box[k], 0.02) << mine[i].text.toStdString();
        }

        const QStringList fonts = fontRows(ours);
        ASSERT_FALSE(fonts.isEmpty());
        for (const QString& font : fonts) {
            // name type [type] encoding emb sub uni object ID
            const QStringList columns = font.split(' ', Qt::SkipEmptyParts);
            ASSERT_GE(columns.size(), 7);
            EXPECT_EQ(columns.mid(columns.size() - 5, 3), QStringList({"yes", "yes", "yes"})) << font.toStdString();
            EXPECT_TRUE(columns.first().contains(QLatin1Char('+'))) << font.toStdString();
        }

        const int pages = std::min(report.PreparedPages.Count(), 3);
        for (int page = 1; page <= pages; ++page) {
            const QImage mine = rendered(ours, page, path(QStringLiteral("ours%1").arg(page)));
            const QImage theirs = rendered(qt, page, path(QStringLiteral("qt%1").arg(page)));
            ASSERT_FALSE(mine.isNull());
            ASSERT_EQ(mine.size(), theirs.size());
            const Difference d = compare(mine, theirs);
            EXPECT_LT(d.strong, like.strongPixels) << "page " << page;
            EXPECT_LT(d.mean, like.meanGrey) << "page " << page;
        }
    }

    // The pages exported by the filter, and drawn by Qt's PDF engine.
    void writeBoth()
    {
        TkmPDFExport filter;
        exported(filter, QStringLiteral("ours.pdf"));
        QtPdfExport qt;
        exported(qt, QStringLiteral("qt.pdf"));
    }
};

struct SameCase {
    const char* name;
    const char* example;  // a template of the examples, or none for a page of the tests' own
    bool kinds = false;   // that page holds the other kinds of object rather than a list
};

void PrintTo(const SameCase& c, std::ostream* os) { *os << c.name; }

class PdfSameAsQt : public PdfWriter, public ::testing::WithParamInterface<SameCase> {};

TEST_P(PdfSameAsQt, TextFontsAndPagesAsQtWritesThem)
{
    if (const char* example = GetParam().example)
        exampleReport(example);
    else if (GetParam().kinds)
        kindsPage();
    else
        listPage();
    writeBoth();
    // Glyphs rendered a quarter pixel apart differ in a few dozen pixels of
    // a page; a rule of 600 pixels or a word out of place is far more. A
    // hatched fill is the same cells in the same places, but readers smooth
    // the pattern Qt writes and not the picture of it written here.
    expectSameAsQt({0.0001, true, GetParam().kinds ? 0.25 : 0.15});
}

// Fontconfig hands Qt the Type 1 file of Nimbus Sans, which HarfBuzz cannot
// subset: its glyphs go in as outlines of a font of their own, still text
// that is selected and searched, and the same shapes in the same places.
// Readers fill such glyphs as paths (their edges shade a little otherwise)
// and give their words the height of the glyphs' box.
TEST_F(PdfWriter, FaceHarfBuzzCannotSubsetStaysText)
{
    addPage();
    km::Font nimbus;
    nimbus.name = QStringLiteral("Nimbus Sans");
    nimbus.size = 12;
    addMemo({{QStringLiteral("PostScript outlines 12.50"), QStringLiteral("Ärger über Öl")}, 40, 40, 400, 60, 0, 0,
             nimbus});
    writeBoth();
    EXPECT_TRUE(runReader(QStringLiteral("pdffonts"), {path(QStringLiteral("ours.pdf"))}).contains(QStringLiteral("Type 3")));
    expectSameAsQt({0.001, false});
}

INSTANTIATE_TEST_SUITE_P(Pdf, PdfSameAsQt,
                         ::testing::Values(SameCase{"list_page_with_lines_frames_shading_and_Chinese", nullptr},
                                           SameCase{"pictures_gradient_shapes_turned_and_rich_text", nullptr, true},
                                           SameCase{"example_list", "list.kmf"},
                                           SameCase{"example_invoices", "invoices.kmf"},
                                           SameCase{"example_grouped", "grouped.kmf"}),
                         kmtest::NamedCase());

}  // namespace

namespace {

// The writer under QPainter against Qt's PDF engine under the same calls,
// for the painter's features the views use: each scene drawn on an A4 page
// of both, rendered and compared.
struct Scene {
    const char* name;
    void (*draw)(QPainter& p);
};

void PrintTo(const Scene& s, std::ostream* os) { *os << s.name; }

std::vector<Scene> scenes()
{
    return {
        {"clip_turned_off_and_on_again",
         [](QPainter& p) {
             p.setClipRect(QRect(1000, 1000, 2000, 2000));
             p.setClipping(false);
             p.fillRect(QRect(500, 500, 3000, 1000), Qt::red);
             p.setClipping(true);
             p.fillRect(QRect(500, 1500, 3000, 3000), Qt::blue);
         }},
        {"turned_text_dashed_pen_and_opacity",
         [](QPainter& p) {
             p.setFont(QFont(QStringLiteral("Liberation Sans"), 24));
             p.translate(2000, 6000);
             p.rotate(-90);
             p.drawText(QPointF(0, 0), QStringLiteral("Turned text 斜"));
             p.resetTransform();
             p.setPen(QPen(Qt::darkGreen, 40, Qt::DashDotLine, Qt::RoundCap));
             p.drawLine(500, 8000, 8000, 9000);
             p.setOpacity(0.4);
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::magenta);
             p.drawEllipse(QRect(3000, 2000, 4000, 3000));
         }},
        {"odd_even_path_and_transparent_picture",
         [](QPainter& p) {
             QPainterPath star;
             star.setFillRule(Qt::OddEvenFill);
             star.addPolygon(QPolygonF({QPointF(5000, 1000), QPointF(6500, 5000), QPointF(2500, 2500),
                                        QPointF(7500, 2500), QPointF(3500, 5000), QPointF(5000, 1000)}));
             p.setPen(QPen(Qt::black, 20));
             p.setBrush(QColor(255, 160, 0));
             p.drawPath(star);
             QImage picture(40, 40, QImage::Format_ARGB32);
             picture.fill(Qt::transparent);
             for (int y = 0; y < 40; ++y)
                 for (int x = 0; x < y; ++x)
                     picture.setPixel(x, y, qRgba(0, 6 * x, 200, 255));
             p.drawImage(QRect(1000, 7000, 3000, 3000), picture);
         }},
    };
}

class PdfPainterScenes : public ::testing::TestWithParam<Scene> {};

TEST_P(PdfPainterScenes, DrawnAsQtsEngineDrawsThem)
{
    QTemporaryDir folder;
    const QString ours = folder.filePath(QStringLiteral("ours.pdf"));
    const QString qt = folder.filePath(QStringLiteral("qt.pdf"));
    const QPageLayout a4 = km::pdf::BlankSheetLayout();
    {
        QFile file(ours);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        km::pdf::Document document(file, TkmPDFExport::kResolution, QString());
        QPainter p(&document.NewPage(a4));
        GetParam().draw(p);
        p.end();
        document.Finish();
    }
    {
        QPdfWriter writer(qt);
        writer.setResolution(TkmPDFExport::kResolution);
        writer.setPageLayout(a4);
        QPainter p(&writer);
        GetParam().draw(p);
    }
    const Difference d = compare(rendered(ours, 1, folder.filePath(QStringLiteral("ours"))),
                                 rendered(qt, 1, folder.filePath(QStringLiteral("qt"))));
    // Large glyphs turned a quarter shade their edges a little differently
    // at 100 dots per inch (none differ at 300); a lost rule or shape is
    // more than a thousandth of the page.
    EXPECT_LT(d.strong, 0.001);
    EXPECT_LT(d.mean, 0.25);
    EXPECT_EQ(runReader(QStringLiteral("pdftotext"), {ours, "-"}), runReader(QStringLiteral("pdftotext"), {qt, "-"}));
}

INSTANTIATE_TEST_SUITE_P(Pdf, PdfPainterScenes, ::testing::ValuesIn(scenes()), kmtest::NamedCase());

}  // namespace
