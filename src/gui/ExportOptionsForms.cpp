// The options dialogs of the export filters.

#include "gui/ExportOptionsForm.h"

#include "export/CSVExport.h"
#include "export/HTML2Export.h"
#include "export/HTMExport.h"
#include "export/ImageExport.h"
#include "export/OLEExcelExport.h"
#include "export/PDFExport.h"
#include "export/RTFExport.h"
#include "export/RtfAdvExport.h"
#include "export/TextExport.h"
#include "gui/PreviewTexts.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tx = km::txt::preview;

namespace {

// These captions are used by more than one dialog below; the character after & is the keyboard
// mnemonic that Qt underlines in the label.
const QString kKillEmptyLines = QStringLiteral("压缩空行(&K)");
const QString kConvertToOEM = QStringLiteral("转换到DOS(&D)");
const QString kExportPictures = QStringLiteral("导出图片(&p)");
const QString kPageBreaks = QStringLiteral("插入页分隔(&b)");
// This group title is used by both addScales and html2Options, so both kinds of dialog show the
// same caption over their scale edits.
const QString kScaleGroup = QStringLiteral("放缩比例");
const QString kUtf8 = QStringLiteral("UTF-8 编码(&U)");

// The new layout is installed on the group, which then owns it; callers only keep the pointer so
// they can add rows.
QFormLayout* formIn(QGroupBox* group) { return new QFormLayout(group); }

// "放缩比例" with an edit for each scale given.
void addScales(TkmExportOptionsForm& form, double* scaleX, double* scaleY)
{
    // The group is added even when both pointers are null, so every caller gets a scale section. A
    // null pointer only leaves out that axis, as htmOptions does for X, and each edit is named
    // ScaleX or ScaleY after its option.
    QFormLayout* scales = formIn(form.AddGroup(kScaleGroup));
    if (scaleX)
        form.AddScale(scales, QStringLiteral("X:"), QStringLiteral("ScaleX"), *scaleX);
    if (scaleY)
        form.AddScale(scales, QStringLiteral("Y:"), QStringLiteral("ScaleY"), *scaleY);
}

// Text export: each check is given one flag of the filter and named after its option, and the two
// scales go through addScales.
int textOptions(TkmTextExport& filter, QWidget* parent)
{
    TkmExportOptionsForm form(QStringLiteral("文本导出选项"), parent);
    form.AddCheck(nullptr, kKillEmptyLines, QStringLiteral("KillEmptyLines"), filter.KillEmptyLines);
    form.AddCheck(nullptr, kConvertToOEM, QStringLiteral("ConvertToOEM"), filter.ConvertToOEM);
    QCheckBox* frames = form.AddCheck(nullptr, QStringLiteral("导出框线(&)"), QStringLiteral("ExportFrames"),
                                      filter.ExportFrames);
    QCheckBox* pseudo = form.AddCheck(nullptr, QStringLiteral("使用DOS伪图形(&p)"), QStringLiteral("UsePseudographic"),
                                      filter.UsePseudographic);
    // The pseudographic check only matters when frames are exported. toggled fires only on later
    // changes, so the starting state has to be set by hand here. After that the connection keeps
    // the two in step: clearing frames greys out pseudographic.
    pseudo->setEnabled(frames->isChecked());
    QObject::connect(frames, &QCheckBox::toggled, pseudo, &QCheckBox::setEnabled);
    form.AddCheck(nullptr, kPageBreaks, QStringLiteral("PageBreaks"), filter.PageBreaks);
    form.AddCheck(nullptr, kUtf8, QStringLiteral("UTF8"), filter.UTF8);
    addScales(form, &filter.ScaleX, &filter.ScaleY);
    return form.exec();
}

// CSV export adds a one-character delimiter edit to the usual checks and the X and Y scales.
int csvOptions(TkmCSVExport& filter, QWidget* parent)
{
    TkmExportOptionsForm form(QStringLiteral("CSV 导出选项"), parent);
    form.AddCheck(nullptr, kKillEmptyLines, QStringLiteral("KillEmptyLines"), filter.KillEmptyLines);
    form.AddCheck(nullptr, kConvertToOEM, QStringLiteral("ConvertToOEM"), filter.ConvertToOEM);
    form.AddCheck(nullptr, kUtf8, QStringLiteral("UTF8"), filter.UTF8);
    addScales(form, &filter.ScaleX, &filter.ScaleY);
    // This untitled group holds only the delimiter row.
    QFormLayout* delimiter = formIn(form.AddGroup(QString()));
    auto* edit = new QLineEdit(QString(filter.Delimiter), &form);
    edit->setObjectName(QStringLiteral("Delimiter"));
    // At most one character can be typed, so the text read back is either empty or exactly the new
    // delimiter.
    edit->setMaxLength(1);
    edit->setMaximumWidth(40);
    delimiter->addRow(QStringLiteral("&CSV 分隔"), edit);
    // The edit is read after exec returns; it is parented to the form, which is still alive at
    // that point.
    const int result = form.exec();
    // The first character is the delimiter; an empty edit keeps the old one.
    if (!edit->text().isEmpty())
        filter.Options().Assign(QStringLiteral("Delimiter"), km::Variant(edit->text()));
    return result;
}

int htmOptions(TkmHTMExport& filter, QWidget* parent)
{
    TkmExportOptionsForm form(QStringLiteral("HTML 导出选项"), parent);
    form.AddCheck(nullptr, kKillEmptyLines, QStringLiteral("KillEmptyLines"), filter.KillEmptyLines);
    form.AddCheck(nullptr, kExportPictures, QStringLiteral("ExportPictures"), filter.ExportPictures);
    form.AddCheck(nullptr, kUtf8, QStringLiteral("UTF8"), filter.UTF8);
    // HTM export has no X scale, so only the Y edit is made.
    addScales(form, nullptr, &filter.ScaleY);
    return form.exec();
}

int rtfOptions(TkmRTFExport& filter, QWidget* parent)
{
    TkmExportOptionsForm form(QStringLiteral("RTF 导出选项"), parent);
    form.AddCheck(nullptr, kKillEmptyLines, QStringLiteral("KillEmptyLines"), filter.KillEmptyLines);
    // The pictures caption is the shared one, but for RTF it is tied to ExportBitmaps and stored
    // under that option name.
    form.AddCheck(nullptr, kExportPictures, QStringLiteral("ExportBitmaps"), filter.ExportBitmaps);
    form.AddCheck(nullptr, QStringLiteral("转换表格(&t)"), QStringLiteral("ConvertToTable"), filter.ConvertToTable);
    form.AddCheck(nullptr, kPageBreaks, QStringLiteral("PageBreaks"), filter.PageBreaks);
    addScales(form, &filter.ScaleX, &filter.ScaleY);
    return form.exec();
}

// The second HTML filter: the pictures check governs the JPEG check, and the multi-page check
// governs the four navigator checks.
int html2Options(TkmHTML2Export& filter, QWidget* parent)
{
    TkmExportOptionsForm form(QStringLiteral("HTML 导出选项"), parent);
    QCheckBox* pictures =
        form.AddCheck(nullptr, kExportPictures, QStringLiteral("ExportPictures"), filter.ExportPictures);
    QCheckBox* multiPage = form.AddCheck(nullptr, QStringLiteral("Multi-page"), QStringLiteral("MultiPage"),
                                         filter.MultiPage);
    QCheckBox* jpeg =
        form.AddCheck(nullptr, QStringLiteral("All images as JPEG"), QStringLiteral("AllJPEG"), filter.AllJPEG);
    // The navigator's places, one bit each.
    bool top = filter.Navigator.Position & THNavigator::Top;
    bool bottom = filter.Navigator.Position & THNavigator::Bottom;
    // top and bottom are plain locals, not fields of the filter, so these two checks are handed
    // the locals, and Position is put back together from them once the dialog ends.
    QCheckBox* navTop = form.AddCheck(nullptr, QStringLiteral("Navigation bar top"), QStringLiteral("NavigatorTop"), top);
    QCheckBox* navBottom = form.AddCheck(nullptr, QStringLiteral("Navigation bar bottom"),
                                         QStringLiteral("NavigatorBottom"), bottom);
    QCheckBox* inFrame = form.AddCheck(nullptr, QStringLiteral("Navigators in frames"), QStringLiteral("InFrame"),
                                       filter.Navigator.InFrame);
    QCheckBox* wide = form.AddCheck(nullptr, QStringLiteral("Wide navigators in frames"),
                                    QStringLiteral("WideInFrame"), filter.Navigator.WideInFrame);
    form.AddCheck(nullptr, kUtf8, QStringLiteral("UTF8"), filter.UTF8);
    QFormLayout* scale = formIn(form.AddGroup(kScaleGroup));
    // A single Scale edit with no label takes the place of the X and Y pair that addScales makes.
    form.AddScale(scale, QString(), QStringLiteral("Scale"), filter.Scale);
    // Captures the box pointers by value. Each call sets the enabled state of every dependent
    // check from the two governing checks in one pass.
    auto follow = [=] {
        jpeg->setEnabled(pictures->isChecked());
        for (QCheckBox* box : {navTop, navBottom, inFrame, wide})
            box->setEnabled(multiPage->isChecked());
    };
    // Run once for the starting values, because toggled is only emitted when a check changes.
    follow();
    // Using the form as the context object ties the connection to the form's life, so the lambda
    // never runs after the dialog and its boxes are gone.
    QObject::connect(pictures, &QCheckBox::toggled, &form, follow);
    QObject::connect(multiPage, &QCheckBox::toggled, &form, follow);
    const int result = form.exec();
    // Position is rebuilt from the two flags only: top alone gives Top, both give Top | Bottom,
    // and neither gives 0. Any other bits the field held are not kept.
    filter.Navigator.Position = (top ? THNavigator::Top : 0u) | (bottom ? THNavigator::Bottom : 0u);
    return result;
}

// " Page settings " and the page range of the table RTF and the spreadsheet.
void addPageSettings(TkmExportOptionsForm& form, TkmExportFilter& filter, double& top, double& left, double& scaleX,
                     double& scaleY)
{
    // Margins use AddNumber and scales use AddPercent. The values are passed by reference, so each
    // caller supplies the fields of its own filter.
    QFormLayout* page = formIn(form.AddGroup(QStringLiteral(" Page settings ")));
    form.AddNumber(page, QStringLiteral("Top margin"), QStringLiteral("TopMargin"), top);
    form.AddNumber(page, QStringLiteral("Left margin"), QStringLiteral("LeftMargin"), left);
    form.AddPercent(page, QStringLiteral("Scale on X"), QStringLiteral("ScaleX"), scaleX);
    form.AddPercent(page, QStringLiteral("Scale on Y"), QStringLiteral("ScaleY"), scaleY);
    // The page range group comes next, with its title, label and hint taken from the localized
    // preview texts.
    form.AddPageRange(filter, LoadText(tx::PageRangeGroup), LoadText(tx::PagesLabel), LoadText(tx::PageListHint));
}

int rtfAdvOptions(TkmRtfAdvExport& filter, QWidget* parent)
{
    TkmExportOptionsForm form(QStringLiteral("Export to RTF"), parent);
    addPageSettings(form, filter, filter.TopMargin, filter.LeftMargin, filter.ScaleX, filter.ScaleY);
    // The quality checks are stacked in a vertical layout inside their own group, instead of being
    // passed a null layout.
    auto* quality = new QVBoxLayout(form.AddGroup(QStringLiteral("Quality properties ")));
    form.AddCheck(quality, QStringLiteral("Page breaks"), QStringLiteral("PageBreaks"), filter.PageBreaks);
    form.AddCheck(quality, QStringLiteral("Pictures"), QStringLiteral("ExportPictures"), filter.ExportPictures);
    form.AddCheck(quality, kUtf8, QStringLiteral("UTF8"), filter.UTF8);
    return form.exec();
}

// Excel export: page settings, eleven quality checks in two columns, an open-after-export check
// and two preset buttons.
int excelOptions(TkmOLEExcelExport& filter, QWidget* parent)
{
    TkmExportOptionsForm form(QStringLiteral("Export to Excel"), parent);
    addPageSettings(form, filter, filter.TopMargin, filter.LeftMargin, filter.ScaleX, filter.ScaleY);
    QGroupBox* group = form.AddGroup(QStringLiteral(" Quality settings "));
    auto* columns = new QHBoxLayout(group);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    struct Setting {
        const char* text;
        const char* option;
        bool* value;
    };
    // Each row pairs a caption, an option name and the filter flag it edits. The order matters
    // further down: the first six rows form the left column, and the Faster preset picks rows by
    // index.
    const Setting settings[] = {
        {"Merged", "CellsMerged", &filter.CellsMerged},
        {"Wrap words", "CellsWrapWords", &filter.CellsWrapWords},
        {"Fill color", "CellsFillColor", &filter.CellsFillColor},
        {"Borders", "CellsBorders", &filter.CellsBorders},
        {"Align", "CellsAlign", &filter.CellsAlign},
        {"Page breaks", "PageBreaks", &filter.PageBreaks},
        {"Font name", "CellsFontName", &filter.CellsFontName},
        {"Font size", "CellsFontSize", &filter.CellsFontSize},
        {"Font style", "CellsFontStyle", &filter.CellsFontStyle},
        {"Font color", "CellsFontColor", &filter.CellsFontColor},
        {"Pictures", "ExportPictures", &filter.ExportPictures},
    };
    // Holds the eleven quality checks in table order. The open-after-export check is added
    // separately, so neither preset changes it.
    QList<QCheckBox*> quality;
    for (int i = 0; i < static_cast<int>(std::size(settings)); ++i) {
        // An index below 6 chooses the left column: Merged through Page breaks go on the left, and
        // Font name through Pictures go on the right.
        quality << form.AddCheck(i < 6 ? left : right, QString::fromLatin1(settings[i].text),
                                 QString::fromLatin1(settings[i].option), *settings[i].value);
    }
    form.AddCheck(right, QStringLiteral("Open Excel after export"), QStringLiteral("OpenExcelAfterExport"),
                  filter.OpenExcelAfterExport);
    auto* better = new QPushButton(QStringLiteral("Better"), &form);
    better->setObjectName(QStringLiteral("Better"));
    auto* faster = new QPushButton(QStringLiteral("Faster"), &form);
    faster->setObjectName(QStringLiteral("Faster"));
    auto* presets = new QHBoxLayout;
    presets->addWidget(better);
    presets->addWidget(faster);
    presets->addStretch();
    // The preset row goes into the form's body layout after the groups, and the stretch keeps both
    // buttons at the left.
    form.Body()->addLayout(presets);
    // Better checks every box in the quality list.
    QObject::connect(better, &QPushButton::clicked, &form, [quality] {
        for (QCheckBox* box : quality)
            box->setChecked(true);
    });
    // Faster keeps indices 0, 1 and 5 of the settings table and clears every other quality box.
    // Reordering the table therefore changes what this preset selects.
    QObject::connect(faster, &QPushButton::clicked, &form, [quality] {
        // Merged, wrap words and page breaks only.
        for (int i = 0; i < quality.size(); ++i)
            quality[i]->setChecked(i == 0 || i == 1 || i == 5);
    });
    return form.exec();
}

int imageOptions(TkmImgFltExport& filter, QWidget* parent)
{
    TkmExportOptionsForm form(QStringLiteral("Export to picture"), parent);
    // Image export gives its page range literal labels instead of the localized preview texts.
    form.AddPageRange(filter, QStringLiteral(" Page range  "), QStringLiteral("Page numbers"),
                      LoadText(tx::PageListHint));
    QGroupBox* group = form.AddGroup(QStringLiteral("Image settings"));
    auto* settings = new QVBoxLayout(group);
    auto* numbers = new QFormLayout;
    settings->addLayout(numbers);
    QLineEdit* quality = form.AddInteger(numbers, QStringLiteral("Quality (for JPEG)"), QStringLiteral("Quality"),
                                         filter.Quality);
    // The quality edit is always shown, but it is enabled only when the filter's dynamic type is
    // TkmJPEGExport or derives from it.
    quality->setEnabled(dynamic_cast<TkmJPEGExport*>(&filter) != nullptr);
    form.AddCheck(settings, QStringLiteral("Crop pages"), QStringLiteral("CropImages"), filter.CropImages);
    form.AddCheck(settings, QStringLiteral("Monochrome"), QStringLiteral("Monochrome"), filter.Monochrome);
    return form.exec();
}

int pdfOptions(TkmPDFExport& filter, QWidget* parent)
{
    TkmExportOptionsForm form(QStringLiteral("Export to PDF"), parent);
    // PDF export offers only the page range.
    form.AddPageRange(filter, LoadText(tx::PageRangeGroup), LoadText(tx::PagesLabel), LoadText(tx::PageListHint));
    return form.exec();
}

}  // namespace

// Picks the dialog by the filter's dynamic type, and the first matching cast wins. So if one of
// these classes derives from another listed later, the earlier test decides. A filter that matches
// none gets no dialog and the result mrOk.
int AskFilterOptions(TkmExportFilter& filter, QWidget* parent)
{
    if (auto* csv = dynamic_cast<TkmCSVExport*>(&filter))
        return csvOptions(*csv, parent);
    if (auto* htm = dynamic_cast<TkmHTMExport*>(&filter))
        return htmOptions(*htm, parent);
    if (auto* rtf = dynamic_cast<TkmRTFExport*>(&filter))
        return rtfOptions(*rtf, parent);
    if (auto* text = dynamic_cast<TkmTextExport*>(&filter))
        return textOptions(*text, parent);
    if (auto* html2 = dynamic_cast<TkmHTML2Export*>(&filter))
        return html2Options(*html2, parent);
    if (auto* rtfAdv = dynamic_cast<TkmRtfAdvExport*>(&filter))
        return rtfAdvOptions(*rtfAdv, parent);
    if (auto* excel = dynamic_cast<TkmOLEExcelExport*>(&filter))
        return excelOptions(*excel, parent);
    if (auto* image = dynamic_cast<TkmImgFltExport*>(&filter))
        return imageOptions(*image, parent);
    if (auto* pdf = dynamic_cast<TkmPDFExport*>(&filter))
        return pdfOptions(*pdf, parent);
    return mrOk;
}
