// Makes the designer's new-report templates (".kmt") from the example
// reports: each keeps the example's pages and dictionary, a description and
// a small picture of its first prepared page. The example database goes
// along into data/, where the templates' connection looks for it.
//
// Usage: km_make_templates EXAMPLES_FOLDER OUTPUT_FOLDER

#include "app/Report.h"
#include "export/ImageExport.h"
#include "export/PageRange.h"
#include "model/EngineState.h"
#include "platform/Font.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The example's base name, without the ".kmf" or ".kmt" extension, and up to two description
// lines. An empty line is left out of the description.
struct Example {
    const char* file;
    const char* lines[2];
};

// The description the new-report dialog shows under each template.
const Example kExamples[] = {
    {"list", {"客户名单：一个主数据带逐行列出客户，", "带标题、表头、页脚和页码。"}},
    {"invoices", {"发票：每张订单带明细行", "和合计金额。"}},
    {"grouped", {"分组报表：按国家分组的客户，", "每组有组头和组尾计数。"}},
    {"page-of-pages", {"订单明细：两遍生成，", "页脚显示“第 N 页，共 M 页”。"}},
    {"labels", {"标签：多栏排列的地址标签。", ""}},
    {"crosstab", {"交叉表：各季度每种商品的销量。", ""}},
    {"order-search", {"订单查询：先在对话框页输入条件，", "再按条件列出订单。"}},
};

constexpr int kPictureWidth = 180;

// The first prepared page, drawn small.
QImage FirstPage(TkmReport& report)
{
    // The temporary folder and the page file in it are removed when FirstPage returns, so the page
    // is read into a QImage before then.
    QTemporaryDir folder;
    // Returns an empty image on any failure, and MakeTemplate counts that as no template made.
    if (!folder.isValid() || !report.Prepare())
        return {};
    TkmBMPExport pictures;
    // Keeps the whole page, margins included.
    pictures.CropImages = false;
    const QString name = folder.filePath(QStringLiteral("page.bmp"));
    if (!report.ExportPrepared(pictures, name, TkmPageRange::Parse(QStringLiteral("1"))))
        return {};
    // The exporter names its own output files, so the path is asked of it for page 1 instead of
    // being built from `name`.
    const QImage page(pictures.PageFileName(1));
    // scaledToWidth keeps the aspect ratio: a 600-wide page becomes 180 wide and 0.3 times as
    // high.
    return page.isNull() ? page : page.scaledToWidth(kPictureWidth, Qt::SmoothTransformation);
}

bool MakeTemplate(const QDir& examples, const QDir& out, const Example& example)
{
    const QString name = QString::fromLatin1(example.file);
    TkmReport report;
    // FileName is set before loading so that the template's relative database path resolves from
    // the examples folder.
    report.FileName = examples.filePath(name + QStringLiteral(".kmf"));
    Engine().CurrentReport = &report;
    if (!IsLoaded(report.LoadFromFile(report.FileName)))
        return false;
    const QImage picture = FirstPage(report);
    if (picture.isNull())
        return false;
    QStringList description;
    for (const char* line : example.lines)
        if (*line)
            description << QString::fromUtf8(line);
    report.SaveTemplate(out.filePath(name + QStringLiteral(".kmt")), description, picture);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KM_PRINTERS", "virtual");
    QTemporaryDir runtime;
    // Gives Qt a runtime folder when none is set. `runtime` lives until main returns.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("Usage: km_make_templates EXAMPLES_FOLDER OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    // Installed before any report is loaded or prepared, so the first-page pictures are drawn with
    // the substituted fonts.
    km::installFontSubstitutions();
    const QDir examples(QString::fromLocal8Bit(argv[1]));
    QDir out(QString::fromLocal8Bit(argv[2]));
    if (!out.mkpath(QStringLiteral("data"))) {
        std::fprintf(stderr, "km_make_templates: cannot make %s/data\n", argv[2]);
        return 1;
    }
    const QString database = QStringLiteral("data/shop.sqlite");
    // QFile::copy does not overwrite an existing file, so an older copy is removed first.
    QFile::remove(out.filePath(database));
    if (!QFile::copy(examples.filePath(database), out.filePath(database))) {
        std::fprintf(stderr, "km_make_templates: cannot copy the example database\n");
        return 1;
    }
    int failed = 0;
    for (const Example& example : kExamples) {
        // An exception from one example counts only as that example's failure, and the loop goes
        // on with the rest. The exit code is 1 if any example failed and 2 for wrong usage.
        try {
            if (MakeTemplate(examples, out, example))
                continue;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "km_make_templates: %s: %s\n", example.file, e.what());
        }
        std::fprintf(stderr, "km_make_templates: %s: no template made\n", example.file);
        ++failed;
    }
    return failed == 0 ? 0 : 1;
}
