/*
 * Builds and runs three modal option dialogs: page setup, report properties and designer
 * preferences. Each one fills tabbed widgets from the object it edits and shows them in a
 * CheckedDialog. That dialog's Valid closure parses and checks the input each time OK is pressed,
 * and stores the parsed results in optionals owned by the calling function. The object is written
 * only after exec() returns mrOk, so a cancelled dialog leaves it untouched and the function
 * returns false.
 */
#include "designer/editors/OptionsForms.h"

#include "app/Report.h"
#include "designer/DesignerOptions.h"
#include "designer/editors/EditorSupport.h"
#include "designer/editors/PageSettings.h"
#include "gui/PasswordForm.h"
#include "model/Page.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "printer/PrinterModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace km::design {

namespace {

// Paper code that marks a user-entered size. It is added to the paper list as "Custom" when the
// printer offers no paper with this code, and it is the only code for which the width and height
// boxes are enabled and read.
constexpr int kCustomPaperCode = 256;

// A dialog whose OK first asks `valid`; the dialog stays open while it
// answers false.
class CheckedDialog : public QDialog {
public:
    // The caption is a text id resolved through LoadText. The object name identifies the form's
    // widget tree.
    CheckedDialog(QWidget* parent, const QString& name, int caption) : QDialog(parent)
    {
        setObjectName(name);
        setWindowTitle(LoadText(caption));
    }
    // Called only for the OK result. An empty Valid lets OK close at once. Closures assigned here
    // capture locals of the same function by reference, and the dialog is one of those locals, so
    // it ends together with them.
    std::function<bool()> Valid;
    void done(int result) override
    {
        // Returning without calling QDialog::done keeps exec() running so the user can correct the
        // input. Cancel and window close skip Valid entirely.
        if (result == mrOk && Valid && !Valid())
            return;
        QDialog::done(result);
    }
};

// An edit box with a line for its error to the right.
struct CheckedBox {
    // Both widgets belong to the parent widget through Qt ownership. The struct only holds
    // pointers, so copies or moves of it (such as in the margins vector) still refer to the same
    // widgets.
    QLineEdit* Edit = nullptr;
    QLabel* Error = nullptr;

    CheckedBox(QWidget* parent, const QString& name, const QString& text)
    {
        Edit = new QLineEdit(text, parent);
        Edit->setObjectName(name);
        Error = new QLabel(parent);
        // The error label's name is the edit's name with a suffix, e.g. "PaperWidth" gives
        // "PaperWidthError".
        Error->setObjectName(name + QStringLiteral("Error"));
        QPalette p = Error->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        Error->setPalette(p);
    }
    // The label, edit and error go into columns 0, 1 and 2 of the given row. The label is the
    // edit's buddy, so its mnemonic focuses the edit.
    void AddTo(QGridLayout* grid, int row, const QString& label) const
    {
        auto* l = new QLabel(label, Edit->parentWidget());
        l->setBuddy(Edit);
        grid->addWidget(l, row, 0);
        grid->addWidget(Edit, row, 1);
        grid->addWidget(Error, row, 2);
    }
    // Shows the error when the value is missing; answers whether it is there.
    template <typename T>
    bool Check(const std::optional<T>& value) const
    {
        // A disabled edit never shows an error, whatever it holds. For example, the paper width
        // box is disabled for a listed paper, so bad text in it is ignored. A shown error repeats
        // the rejected text after a cross.
        Error->setText(value || !Edit->isEnabled() ? QString() : QStringLiteral("×  ") + Edit->text());
        return value.has_value() || !Edit->isEnabled();
    }
};

// A group of three radio buttons (text, object name, checked).
struct RadioItem {
    // Text id for LoadText. Name is the object name and Checked is the initial state.
    int Text;
    const char* Name;
    bool Checked;
};
// The new group box is passed back through `box` so the caller can place it. Buttons come back in
// item order, so index i matches items[i]. Sharing one parent makes the radio buttons mutually
// exclusive.
std::array<QRadioButton*, 3> radioGroup(QWidget* parent, int caption, const std::array<RadioItem, 3>& items,
                                        QGroupBox*& box)
{
    box = new QGroupBox(LoadText(caption), parent);
    auto* layout = new QVBoxLayout(box);
    std::array<QRadioButton*, 3> buttons{};
    for (std::size_t i = 0; i < items.size(); ++i) {
        buttons[i] = new QRadioButton(LoadText(items[i].Text), box);
        buttons[i]->setObjectName(QString::fromLatin1(items[i].Name));
        buttons[i]->setChecked(items[i].Checked);
        layout->addWidget(buttons[i]);
    }
    return buttons;
}

// The label takes the buddy's parent, so it lands in the same container as the widget it focuses.
QLabel* buddyLabel(int text, QWidget* buddy)
{
    auto* l = new QLabel(LoadText(text), buddy->parentWidget());
    l->setBuddy(buddy);
    return l;
}

}  // namespace

// Edits the page's orientation, paper, bin, margins, columns and print-to-previous-page flag, plus
// the designer's unlimited-height option. Paper dimensions are shown in millimetres from stored
// tenths. Margins and column gap are shown in millimetres from stored pixels.
bool EditPageOptions(QWidget* parent, TkmPage& page, TkmDesignerOptions& options)
{
    // The shared printer model supplies the paper and bin lists, with names and codes at matching
    // indices.
    km::TkmPrinter& printer = km::printerState().PrinterModel;
    CheckedDialog dialog(parent, QStringLiteral("TkmPgoptForm"), 53390);
    auto* tabs = new QTabWidget(&dialog);

    // Paper.
    auto* paperTab = new QWidget;
    auto* portrait = new QRadioButton(LoadText(53393), paperTab);
    portrait->setObjectName(QStringLiteral("Portrait"));
    auto* landscape = new QRadioButton(LoadText(53394), paperTab);
    landscape->setObjectName(QStringLiteral("Landscape"));
    (page.Orientation ? landscape : portrait)->setChecked(true);
    // Each item's data is the paper code, which later selects the page's paper size.
    auto* papers = new QComboBox(paperTab);
    papers->setObjectName(QStringLiteral("Papers"));
    for (int i = 0; i < printer.PaperCount(); ++i)
        papers->addItem(printer.PaperNames().value(i), printer.PaperCodes().at(i));
    if (papers->findData(kCustomPaperCode) < 0)
        papers->addItem(QStringLiteral("Custom"), kCustomPaperCode);
    papers->view()->setMinimumWidth(200);
    // A PaperSize the printer does not list falls back to the custom entry, so its stored width
    // and height stay editable.
    const int paperIndex = papers->findData(page.PaperSize);
    papers->setCurrentIndex(paperIndex >= 0 ? paperIndex : papers->findData(kCustomPaperCode));
    // Stored sizes are tenths of a millimetre. A stored 2100 shows as "210", formatted with up to
    // six significant digits.
    CheckedBox width(paperTab, QStringLiteral("PaperWidth"), QString::number(page.PaperWidth / 10.0, 'g', 6));
    CheckedBox height(paperTab, QStringLiteral("PaperHeight"), QString::number(page.PaperHeight / 10.0, 'g', 6));
    // Enables the size boxes only while the custom code is selected. It runs once now for the
    // initial state and again on every paper change.
    auto customEnabled = [&] {
        const bool custom = papers->currentData().toInt() == kCustomPaperCode;
        width.Edit->setEnabled(custom);
        height.Edit->setEnabled(custom);
    };
    QObject::connect(papers, &QComboBox::currentIndexChanged, &dialog, customEnabled);
    customEnabled();
    auto* unlimited = new QCheckBox(LoadText(53413), paperTab);
    unlimited->setObjectName(QStringLiteral("UnlimitedHeight"));
    unlimited->setChecked(options.UnlimitedHeight);
    auto* paperGrid = new QGridLayout(paperTab);
    paperGrid->addWidget(portrait, 0, 0);
    paperGrid->addWidget(landscape, 0, 1);
    paperGrid->addWidget(papers, 1, 0, 1, 3);
    width.AddTo(paperGrid, 2, LoadText(53396));
    height.AddTo(paperGrid, 3, LoadText(53397));
    paperGrid->addWidget(unlimited, 4, 0, 1, 3);
    paperGrid->setRowStretch(5, 1);
    tabs->addTab(paperTab, LoadText(53391));

    // Bin.
    auto* binTab = new QWidget;
    auto* bins = new QListWidget(binTab);
    bins->setObjectName(QStringLiteral("Bins"));
    // Selects the bin whose code equals the page's PaperBin. If no code matches, the first bin is
    // selected. An empty list leaves nothing selected, and the page keeps its bin.
    for (int i = 0; i < printer.BinCount(); ++i) {
        auto* item = new QListWidgetItem(printer.BinNames().value(i), bins);
        item->setData(Qt::UserRole, printer.BinCodes().at(i));
        if (printer.BinCodes().at(i) == page.PaperBin)
            bins->setCurrentItem(item);
    }
    if (!bins->currentItem() && bins->count())
        bins->setCurrentRow(0);
    auto* binLayout = new QVBoxLayout(binTab);
    binLayout->addWidget(new QLabel(LoadText(53412), binTab));
    binLayout->addWidget(bins, 1);
    tabs->addTab(binTab, LoadText(53411));

    // Margins.
    auto* marginTab = new QWidget;
    // Parallel arrays in the order left, top, right, bottom. marginPixels is written back to the
    // page in the same order.
    const int values[] = {page.LeftMarginValue, page.TopMarginValue, page.RightMarginValue, page.BottomMarginValue};
    const char* names[] = {"LeftMargin", "TopMargin", "RightMargin", "BottomMargin"};
    // The vector is filled completely before Valid takes addresses of its elements, so no later
    // reallocation moves them.
    std::vector<CheckedBox> margins;
    auto* marginGrid = new QGridLayout(marginTab);
    for (int i = 0; i < 4; ++i) {
        margins.emplace_back(marginTab, QString::fromLatin1(names[i]), PixelsAsMillimetres(values[i]));
        margins.back().AddTo(marginGrid, i, LoadText(53400 + i));
    }
    auto* stretch = new QCheckBox(LoadText(53404), marginTab);
    stretch->setObjectName(QStringLiteral("NoMargins"));
    // The checkbox means no margins, so it shows the inverse of UseMargins.
    stretch->setChecked(!page.UseMargins);
    marginGrid->addWidget(stretch, 4, 0, 1, 3);
    marginGrid->setRowStretch(5, 1);
    tabs->addTab(marginTab, LoadText(53398));

    // Other.
    auto* otherTab = new QWidget;
    auto* previous = new QCheckBox(LoadText(53407), otherTab);
    previous->setObjectName(QStringLiteral("PrintToPrevPage"));
    previous->setChecked(page.PrintToPrevPage);
    CheckedBox columns(otherTab, QStringLiteral("Columns"), QString::number(page.Columns));
    CheckedBox gap(otherTab, QStringLiteral("ColumnGap"), PixelsAsMillimetres(page.ColumnGap));
    auto* up = new QToolButton(otherTab);
    up->setObjectName(QStringLiteral("ColumnsUp"));
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(otherTab);
    down->setObjectName(QStringLiteral("ColumnsDown"));
    down->setArrowType(Qt::DownArrow);
    // Parses the trimmed text, where a non-number counts as 0, and never goes below zero. For
    // example, "abc" plus 1 gives "1" and "0" minus 1 stays "0".
    auto step = [&columns](int by) {
        const int now = columns.Edit->text().trimmed().toInt();
        columns.Edit->setText(QString::number(std::max(0, now + by)));
    };
    // Each lambda copies `step`, which refers to the local `columns`. The local lives as long as
    // the dialog runs.
    QObject::connect(up, &QToolButton::clicked, &dialog, [step] { step(1); });
    QObject::connect(down, &QToolButton::clicked, &dialog, [step] { step(-1); });
    auto* otherGrid = new QGridLayout(otherTab);
    otherGrid->addWidget(previous, 0, 0, 1, 4);
    columns.AddTo(otherGrid, 1, LoadText(53409));
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(up);
    arrows->addWidget(down);
    otherGrid->addLayout(arrows, 1, 3);
    gap.AddTo(otherGrid, 2, LoadText(53410));
    otherGrid->setRowStretch(3, 1);
    tabs->addTab(otherTab, LoadText(53405));

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(tabs, 1);
    layout->addWidget(OkCancelButtons(dialog));

    // Everything is read before anything changes.
    std::optional<int> w, h, columnCount, gapPixels;
    std::optional<int> marginPixels[4];
    // Writing `ok = Check(...) && ok` runs every Check even after a failure, so all bad fields
    // show their errors at once.
    dialog.Valid = [&] {
        bool ok = true;
        const bool custom = papers->currentData().toInt() == kCustomPaperCode;
        // A listed paper keeps the page's current width and height. Only the custom paper parses
        // the boxes.
        w = custom ? MillimetresAsTenths(width.Edit->text()) : std::optional<int>(page.PaperWidth);
        h = custom ? MillimetresAsTenths(height.Edit->text()) : std::optional<int>(page.PaperHeight);
        ok = width.Check(w) && ok;
        ok = height.Check(h) && ok;
        for (int i = 0; i < 4; ++i) {
            marginPixels[i] = MillimetresAsPixels(margins[i].Edit->text());
            ok = margins[i].Check(marginPixels[i]) && ok;
        }
        columnCount = WholeNumber(columns.Edit->text(), 100);
        ok = columns.Check(columnCount) && ok;
        gapPixels = MillimetresAsPixels(gap.Edit->text());
        ok = gap.Check(gapPixels) && ok;
        // The first field in error comes into view.
        std::vector<const CheckedBox*> boxes{&width, &height};
        for (const CheckedBox& m : margins)
            boxes.push_back(&m);
        boxes.push_back(&columns);
        boxes.push_back(&gap);
        for (const CheckedBox* box : boxes)
            if (!box->Error->text().isEmpty()) {
                tabs->setCurrentWidget(box->Edit->parentWidget());
                box->Edit->setFocus();
                box->Edit->selectAll();
                break;
            }
        return ok;
    };
    dialog.resize(420, 300);
    if (dialog.exec() != mrOk)
        return false;
    page.PrintToPrevPage = previous->isChecked();
    page.UseMargins = !stretch->isChecked();
    // These dereferences rely on Valid having accepted, which requires every enabled box to parse.
    // Width and height are the only boxes ever disabled, and in that case they hold the page's own
    // values.
    page.LeftMarginValue = *marginPixels[0];
    page.TopMarginValue = *marginPixels[1];
    page.RightMarginValue = *marginPixels[2];
    page.BottomMarginValue = *marginPixels[3];
    page.ColumnGap = *gapPixels;
    page.Columns = *columnCount;
    options.UnlimitedHeight = unlimited->isChecked();
    // Without a selected bin, the page's current bin is passed on.
    const int bin = bins->currentItem() ? bins->currentItem()->data(Qt::UserRole).toInt() : page.PaperBin;
    // Paper code, size, bin and orientation go to the page in a single call, with 1 for landscape
    // and 0 for portrait.
    page.ChangePaper(papers->currentData().toInt(), *w, *h, bin, landscape->isChecked() ? 1 : 0);
    return true;
}

// Edits the report's printer choice, two-pass and password flags, and its descriptive fields.
// Turning on protection asks for a new password twice.
bool EditReportOptions(QWidget* parent, TkmReport& report)
{
    km::TkmPrinter& printer = km::printerState().PrinterModel;
    CheckedDialog dialog(parent, QStringLiteral("TkmDocOptForm"), 53370);
    auto* tabs = new QTabWidget(&dialog);

    auto* general = new QWidget;
    auto* printerGroup = new QGroupBox(LoadText(53371), general);
    auto* printers = new QListWidget(printerGroup);
    printers->setObjectName(QStringLiteral("Printers"));
    printers->addItems(printer.PrinterNames());
    // The printer model's current index selects the matching row, and it is compared again when
    // the result is written back.
    printers->setCurrentRow(printer.PrinterIndex());
    auto* choose = new QCheckBox(LoadText(53372), printerGroup);
    choose->setObjectName(QStringLiteral("SelectAtLoad"));
    // The checkbox asks for printer selection at load, the inverse of UseDefaultPrinter.
    choose->setChecked(!report.UseDefaultPrinter);
    auto* printerLayout = new QVBoxLayout(printerGroup);
    printerLayout->addWidget(printers, 1);
    printerLayout->addWidget(choose);
    auto* otherGroup = new QGroupBox(LoadText(53373), general);
    auto* twoPass = new QCheckBox(LoadText(53374), otherGroup);
    twoPass->setObjectName(QStringLiteral("DoublePass"));
    twoPass->setChecked(report.DoublePassReport);
    auto* protect = new QCheckBox(LoadText(55657), otherGroup);
    protect->setObjectName(QStringLiteral("PasswordProtected"));
    protect->setChecked(report.PasswordProtected);
    auto* otherLayout = new QVBoxLayout(otherGroup);
    otherLayout->addWidget(twoPass);
    otherLayout->addWidget(protect);
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(printerGroup, 1);
    generalLayout->addWidget(otherGroup);
    tabs->addTab(general, LoadText(55656));

    auto* document = new QWidget;
    // Makes a line edit on the document tab, seeded with text and given an object name.
    auto edit = [document](const QString& name, const QString& text) {
        auto* e = new QLineEdit(text, document);
        e->setObjectName(name);
        return e;
    };
    QLineEdit* name = edit(QStringLiteral("ReportName"), report.ReportName);
    QLineEdit* author = edit(QStringLiteral("Author"), report.ReportAuthor);
    QLineEdit* version[4] = {edit(QStringLiteral("Major"), report.VersionMajor),
                             edit(QStringLiteral("Minor"), report.VersionMinor),
                             edit(QStringLiteral("Release"), report.VersionRelease),
                             edit(QStringLiteral("Build"), report.VersionBuild)};
    auto* comment = new QPlainTextEdit(report.ReportComment, document);
    comment->setObjectName(QStringLiteral("Comment"));
    // Treats the value as days, with the fraction as time of day, counted from midnight of
    // 1899-12-30. For example, 1.5 gives "1899-12-31 12:00:00". Zero shows as an empty label.
    auto dateText = [](double days) {
        return days == 0 ? QString()
                         : QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(static_cast<qint64>(days * 86400000.0))
                               .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    };
    auto* attributes = new QGroupBox(LoadText(55659), document);
    auto* attributeForm = new QFormLayout(attributes);
    attributeForm->addRow(buddyLabel(55660, name), name);
    attributeForm->addRow(buddyLabel(55661, author), author);
    auto* versionGroup = new QGroupBox(LoadText(55662), document);
    auto* versionLayout = new QHBoxLayout(versionGroup);
    for (int i = 0; i < 4; ++i) {
        versionLayout->addWidget(buddyLabel(55663 + i, version[i]));
        versionLayout->addWidget(version[i]);
    }
    auto* description = new QGroupBox(LoadText(55667), document);
    auto* descriptionForm = new QFormLayout(description);
    descriptionForm->addRow(buddyLabel(55668, comment), comment);
    // Creation and last-change dates are shown read-only and are never written back.
    descriptionForm->addRow(LoadText(55670), new QLabel(dateText(report.CreateDate), description));
    descriptionForm->addRow(LoadText(55669), new QLabel(dateText(report.LastChange), description));
    auto* documentLayout = new QVBoxLayout(document);
    documentLayout->addWidget(attributes);
    documentLayout->addWidget(versionGroup);
    documentLayout->addWidget(description, 1);
    tabs->addTab(document, LoadText(55658));

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(tabs, 1);
    layout->addWidget(OkCancelButtons(dialog));

    // A newly protected report takes a password only when it is typed
    // twice alike; a mistyped confirmation is said and nothing is set.
    std::optional<QString> password;
    // The password is cleared first, so an earlier attempt cannot carry over. Only a report that
    // is not yet protected and now has the box checked is asked for one. An already protected
    // report keeps its stored password.
    dialog.Valid = [&] {
        password.reset();
        if (!protect->isChecked() || report.PasswordProtected)
            return true;
        TkmPasswForm first(&dialog, LoadText(55654));
        // Cancelling the first prompt unchecks protection and lets the dialog close unprotected.
        if (first.exec() != mrOk) {
            protect->setChecked(false);
            return true;
        }
        TkmPasswForm second(&dialog, LoadText(55655));
        // Cancelling the second prompt, or a mismatch, unchecks protection, shows an error and
        // keeps the dialog open. A second OK then closes it unprotected.
        if (second.exec() != mrOk || second.Password() != first.Password()) {
            protect->setChecked(false);
            Interaction().ShowError(LoadText(55206), LoadText(53363));
            return false;
        }
        password = first.Password();
        return true;
    };
    dialog.resize(440, 420);
    if (dialog.exec() != mrOk)
        return false;
    report.UseDefaultPrinter = !choose->isChecked();
    report.DoublePassReport = twoPass->isChecked();
    // The report's printer changes only when a row is selected and it differs from the printer
    // model's current index.
    if (printers->currentRow() >= 0 && printers->currentRow() != printer.PrinterIndex()) {
        report.PrinterName = printers->currentItem()->text();
        report.SelectPrinter(report.PrinterName);
    }
    report.ReportName = name->text();
    report.ReportAuthor = author->text();
    report.ReportComment = comment->toPlainText();
    report.VersionMajor = version[0]->text();
    report.VersionMinor = version[1]->text();
    report.VersionRelease = version[2]->text();
    report.VersionBuild = version[3]->text();
    // A new password is stored only when one was confirmed. Turning protection off also clears any
    // stored password.
    if (password)
        report.Password = *password;
    report.PasswordProtected = protect->isChecked() ? 1 : 0;
    if (!report.PasswordProtected)
        report.Password.clear();
    return true;
}

// Edits designer preferences on two tabs. The first holds grid, drawing, units, grid size, button
// and page-position options. The second holds text and script font settings and syntax
// highlighting. Font sizes must be whole nonzero numbers.
bool EditDesignerOptions(QWidget* parent, TkmDesignerOptions& options)
{
    CheckedDialog dialog(parent, QStringLiteral("TkmDesOptionsForm"), 53280);
    auto* tabs = new QTabWidget(&dialog);
    // Both helpers create a named control with its initial state and parent it to the given group.
    auto check = [](QWidget* p, int text, const QString& name, bool on) {
        auto* c = new QCheckBox(LoadText(text), p);
        c->setObjectName(name);
        c->setChecked(on);
        return c;
    };
    auto radio = [](QWidget* p, int text, const QString& name, bool on) {
        auto* r = new QRadioButton(LoadText(text), p);
        r->setObjectName(name);
        r->setChecked(on);
        return r;
    };

    auto* designer = new QWidget;
    auto* grid = new QGroupBox(LoadText(53282), designer);
    QCheckBox* showGrid = check(grid, 53286, QStringLiteral("ShowGrid"), options.GridShow);
    QCheckBox* alignGrid = check(grid, 53287, QStringLiteral("AlignGrid"), options.GridAlign);
    (new QVBoxLayout(grid))->addWidget(showGrid);
    // layout() returns the QVBoxLayout just installed on the group on the line above.
    grid->layout()->addWidget(alignGrid);
    auto* drawing = new QGroupBox(LoadText(53283), designer);
    auto* content = new QCheckBox(LoadText(53293), drawing);
    content->setObjectName(QStringLiteral("ShowContent"));
    content->setChecked(options.ShowContentWhileMoving);
    (new QVBoxLayout(drawing))->addWidget(content);
    QGroupBox* units = nullptr;
    const std::array<QRadioButton*, 3> unitButtons =
        radioGroup(designer, 53284, {{{53294, "Pixels", options.Units == 0}, {53295, "Millimetres", options.Units == 1},
                                      {53296, "Inches", options.Units == 2}}},
                   units);
    // Parallel to the grid-size buttons: button i stores sizes[i].
    const int sizes[3] = {4, 8, 18};
    QGroupBox* gridSize = nullptr;
    const std::array<QRadioButton*, 3> sizeButtons =
        radioGroup(designer, 53285, {{{53289, "Grid4", options.GridSize == 4}, {53290, "Grid8", options.GridSize == 8},
                                      {53291, "Grid18", options.GridSize == 18}}},
                   gridSize);
    auto* other = new QGroupBox(LoadText(53297), designer);
    // The box means coloured buttons, so it shows the inverse of GrayButtons.
    QCheckBox* colored = check(other, 53288, QStringLiteral("ColoredButtons"), !options.GrayButtons);
    QCheckBox* editAfter = check(other, 53298, QStringLiteral("EditAfterInsert"), options.EditAfterInsert);
    QCheckBox* titles = check(other, 53299, QStringLiteral("BandTitles"), options.BandTitles);
    QCheckBox* localized = check(other, 53311, QStringLiteral("LocalizedNames"), options.LocalizedPropNames);
    QCheckBox* noUndo = check(other, 55652, QStringLiteral("DisableUndo"), options.DisableUndo);
    auto* otherLayout = new QVBoxLayout(other);
    for (QCheckBox* c : {colored, editAfter, titles, localized, noUndo})
        otherLayout->addWidget(c);
    QGroupBox* position = nullptr;
    // Centre, Left and Right stand for stored PagePosition values 5, 3 and 4.
    const std::array<QRadioButton*, 3> positions =
        radioGroup(designer, 53300, {{{53301, "Centre", options.PagePosition == 5},
                                      {53302, "Left", options.PagePosition == 3},
                                      {53303, "Right", options.PagePosition == 4}}},
                   position);
    auto* designerGrid = new QGridLayout(designer);
    designerGrid->addWidget(grid, 0, 0);
    designerGrid->addWidget(drawing, 0, 1);
    designerGrid->addWidget(units, 1, 0);
    designerGrid->addWidget(gridSize, 1, 1);
    designerGrid->addWidget(other, 2, 0);
    designerGrid->addWidget(position, 2, 1);
    tabs->addTab(designer, LoadText(53281));

    // The editors' fonts.
    auto* editor = new QWidget;
    // Widgets of one font section. ObjectFont and Fixed are mutually exclusive, and only Fixed
    // enables the name and size.
    struct FontGroup {
        QRadioButton* ObjectFont;
        QRadioButton* Fixed;
        QFontComboBox* Name;
        QComboBox* Size;
        QLabel* Sample;
    };
    // Builds a font section from its stored name, size and choice, and returns the group box
    // together with its widgets for later reading.
    auto fontGroup = [&](int caption, const QString& prefix, const QString& name, int size, bool objectFont) {
        auto* box = new QGroupBox(LoadText(caption), editor);
        FontGroup g{radio(box, 53306, prefix + QStringLiteral("ObjectFont"), objectFont),
                    radio(box, 53307, prefix + QStringLiteral("Fixed"), !objectFont), new QFontComboBox(box),
                    new QComboBox(box), new QLabel(QStringLiteral("AaBbCcDdEe"), box)};
        g.Name->setObjectName(prefix + QStringLiteral("FontName"));
        g.Name->setCurrentFont(QFont(name));
        g.Size->setObjectName(prefix + QStringLiteral("FontSize"));
        g.Size->setEditable(true);
        g.Size->addItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                          QStringLiteral("12"), QStringLiteral("14")});
        g.Size->setCurrentText(QString::number(size));
        g.Sample->setObjectName(prefix + QStringLiteral("Sample"));
        g.Sample->setFrameShape(QFrame::Panel);
        // Captures the widget pointers by value. It refreshes the sample in the chosen font and
        // keeps the name and size enabled only while Fixed is checked.
        auto sample = [g] {
            QFont f = g.Name->currentFont();
            // A size text that is not a number, or is zero, still renders at 1 point.
            f.setPointSize(std::max(1, g.Size->currentText().toInt()));
            g.Sample->setFont(f);
            g.Name->setEnabled(g.Fixed->isChecked());
            g.Size->setEnabled(g.Fixed->isChecked());
        };
        QObject::connect(g.Name, &QFontComboBox::currentFontChanged, &dialog, sample);
        QObject::connect(g.Size, &QComboBox::currentTextChanged, &dialog, sample);
        QObject::connect(g.Fixed, &QRadioButton::toggled, &dialog, sample);
        sample();
        auto* form = new QGridLayout(box);
        form->addWidget(g.ObjectFont, 0, 0, 1, 2);
        form->addWidget(g.Fixed, 1, 0, 1, 2);
        form->addWidget(buddyLabel(53308, g.Name), 2, 0);
        form->addWidget(g.Name, 2, 1);
        form->addWidget(buddyLabel(53309, g.Size), 3, 0);
        form->addWidget(g.Size, 3, 1);
        form->addWidget(g.Sample, 0, 2, 4, 1);
        return std::make_pair(box, g);
    };
    auto [textBox, text] = fontGroup(53305, QStringLiteral("Text"), options.TextFontName, options.TextFontSize,
                                     options.UseDefaultFont);
    auto [scriptBox, script] = fontGroup(53310, QStringLiteral("Script"), options.ScriptFontName,
                                         options.ScriptFontSize, false);
    // The script pane always uses the fixed setting.
    script.ObjectFont->setEnabled(false);
    auto* syntax = new QGroupBox(LoadText(55650), editor);
    QCheckBox* highlight = check(syntax, 55651, QStringLiteral("SyntaxHighlight"), options.SyntaxHighlight);
    (new QVBoxLayout(syntax))->addWidget(highlight);
    auto* editorLayout = new QVBoxLayout(editor);
    editorLayout->addWidget(textBox);
    editorLayout->addWidget(scriptBox);
    editorLayout->addWidget(syntax);
    editorLayout->addStretch(1);
    tabs->addTab(editor, LoadText(53304));

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(tabs, 1);
    layout->addWidget(OkCancelButtons(dialog));
    std::optional<int> textSize, scriptSize;
    // Both sizes must parse as whole numbers and be nonzero. Otherwise an error is shown and the
    // dialog stays open.
    dialog.Valid = [&] {
        textSize = WholeNumber(text.Size->currentText(), 200);
        scriptSize = WholeNumber(script.Size->currentText(), 200);
        if (!textSize || *textSize == 0 || !scriptSize || *scriptSize == 0) {
            // The message names the script box's text when the text size parsed as a number, and
            // the text box's text otherwise.
            Interaction().ShowError(LoadText(55206), LoadText(53309) + QLatin1Char(' ') +
                                                         (textSize ? script.Size : text.Size)->currentText());
            return false;
        }
        return true;
    };
    if (dialog.exec() != mrOk)
        return false;
    options.GridShow = showGrid->isChecked();
    options.GridAlign = alignGrid->isChecked();
    options.ShowContentWhileMoving = content->isChecked();
    // A stored unit or grid size that matched no button leaves every button unchecked, so the
    // option keeps its old value.
    for (int i = 0; i < 3; ++i) {
        if (unitButtons[i]->isChecked())
            options.Units = i;
        if (sizeButtons[i]->isChecked())
            options.GridSize = sizes[i];
    }
    options.GrayButtons = !colored->isChecked();
    options.EditAfterInsert = editAfter->isChecked();
    options.BandTitles = titles->isChecked();
    options.LocalizedPropNames = localized->isChecked();
    options.DisableUndo = noUndo->isChecked();
    // Any state other than Left or Right checked stores 5.
    options.PagePosition = positions[1]->isChecked() ? 3 : positions[2]->isChecked() ? 4 : 5;
    // The choice is stored for the text section only. The script section has no such flag in
    // options.
    options.UseDefaultFont = text.ObjectFont->isChecked();
    options.TextFontName = text.Name->currentFont().family();
    options.TextFontSize = *textSize;
    options.ScriptFontName = script.Name->currentFont().family();
    options.ScriptFontSize = *scriptSize;
    options.SyntaxHighlight = highlight->isChecked();
    return true;
}

}  // namespace km::design
