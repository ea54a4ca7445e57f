/*
 * Builds the expression editor and the three pickers it opens for fields, variables and functions.
 * ChooseField and ChooseVariable share PickerDialog. Its upper combo refills the lower list, and
 * the chosen group is kept in a function-local static for the whole run. TkmExpressionForm inserts
 * operator text or a picker's result at the cursor. Field and variable results pass through
 * WrapName first, while function results go in as returned. ChooseFunction opens
 * TkmFunctionArgsForm when a call form has parentheses, and each argument box can open
 * BuildExpression again, so these dialogs nest.
 */
#include "designer/editors/ExpressionBuilder.h"

#include "designer/editors/EditorSupport.h"
#include "designer/editors/EditorTexts.h"
#include "formats/ReportDocument.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "script/DictionaryEditing.h"
#include "script/Globals.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

using namespace km::design;
using km::script::TkmDataComponents;
using km::script::TkmDictionaryLists;

namespace {

// Remembered for the whole run: the dataset last chosen in the field
// chooser and the category last chosen in the variable chooser.
QString& lastFieldDataset()
{
    static QString name;
    return name;
}

QString& lastCategory()
{
    static QString name;
    return name;
}

// Matching is exact but case-insensitive, because MatchFixedString is used without
// MatchCaseSensitive. A text that is not found falls back to the first entry.
void selectText(QComboBox* box, const QString& text)
{
    const int i = box->findText(text, Qt::MatchFixedString);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

// A picker of two lists: the upper chooses the lower's content.
class PickerDialog : public QDialog {
public:
    PickerDialog(QWidget* parent, const QString& name, const QString& caption) : QDialog(parent)
    {
        setObjectName(name);
        setWindowTitle(caption);
        groups = new QComboBox(this);
        groups->setObjectName(QStringLiteral("Groups"));
        items = new QListWidget(this);
        items->setObjectName(QStringLiteral("Items"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(groups);
        layout->addWidget(items, 1);
        layout->addWidget(OkCancelButtons(*this));
        // Double-clicking an item accepts the dialog just as OK does.
        connect(items, &QListWidget::itemDoubleClicked, this, [this] { done(mrOk); });
        resize(300, 360);
    }

    // Shows the groups with `lastGroup` chosen and, for the chosen group, the
    // items `itemsOf` gives. True with an item chosen on OK; `lastGroup` is
    // then the group it came from.
    bool Pick(QString& lastGroup, const std::function<QStringList(const QString&)>& itemsOf)
    {
        // Each group change clears the list, refills it from itemsOf and makes the first item
        // current, so OK has a choice ready. A group with no items leaves no current item.
        connect(groups, &QComboBox::currentTextChanged, this, [this, itemsOf](const QString& group) {
            items->clear();
            items->addItems(itemsOf(group));
            if (items->count())
                items->setCurrentRow(0);
        });
        selectText(groups, lastGroup);
        // The groups were added before the connection above, so the combo already sits at index 0.
        // If lastGroup is that entry or is not found, setCurrentIndex changes nothing and emits
        // nothing, so the signal is raised by hand to fill the list.
        emit groups->currentTextChanged(groups->currentText());
        // Cancel, or OK on a group with no items, chooses nothing, and lastGroup keeps its old
        // value.
        if (exec() != mrOk || !items->currentItem())
            return false;
        lastGroup = groups->currentText();
        return true;
    }

    QComboBox* groups;
    QListWidget* items;
};

}  // namespace

std::optional<QString> km::design::ChooseField(QWidget* parent, const TkmReportDocument& report,
                                               const TkmDataComponents& components)
{
    // Built once and captured by reference in the lambda below, which only runs while the dialog
    // is open.
    const TkmDictionaryLists lists(report.Dictionary, components);
    PickerDialog dialog(parent, QStringLiteral("TkmFieldsForm"), LoadText(53062));
    dialog.groups->addItems(lists.DatasetList());
    if (!dialog.Pick(lastFieldDataset(), [&](const QString& dataset) { return lists.FieldList(dataset); }))
        return std::nullopt;
    // The reference is built from the display texts of the combo and the list, so the names are
    // used exactly as the lists show them.
    return FieldReference(dialog.groups->currentText(), dialog.items->currentItem()->text());
}

std::optional<QString> km::design::ChooseVariable(QWidget* parent, const TkmReportDocument& report)
{
    PickerDialog dialog(parent, QStringLiteral("TkmVarForm"), LoadText(53440));
    // The system entry is appended after the dictionary's categories, so it is always the last
    // combo entry.
    const QString system = LoadText(55075);
    dialog.groups->addItems(report.Dictionary.CategoryList());
    dialog.groups->addItem(system);
    const auto variablesOf = [&](const QString& category) {
        // The index test matters when a dictionary category has the same text as the system label.
        // That category still lists its own variables, and only the final entry lists the system
        // variables.
        return category == system && dialog.groups->currentIndex() == dialog.groups->count() - 1
            ? km::script::SystemVariableNames()
            : report.Dictionary.VariablesOf(category);
    };
    if (!dialog.Pick(lastCategory(), variablesOf))
        return std::nullopt;
    const QString chosen = dialog.items->currentItem()->text();
    // A system variable is returned in the form StoredSystemVariable gives, not as its shown name.
    // Dictionary variables are returned as shown.
    if (dialog.groups->currentIndex() == dialog.groups->count() - 1)
        return km::script::StoredSystemVariable(chosen);
    return chosen;
}

std::optional<QString> km::design::ChooseFunction(QWidget* parent, const TkmReportDocument& report,
                                                  const TkmDataComponents& components)
{
    // A reference into the globals, read by both lambdas and again after exec.
    const km::script::TkmInstalledFunctions& installed = km::script::Globals().InstalledFunctions;
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TkmFuncForm"));
    dialog.setWindowTitle(LoadText(53720));
    auto* tree = new QTreeWidget(&dialog);
    tree->setObjectName(QStringLiteral("Categories"));
    tree->setHeaderHidden(true);
    // This root item holds every category. When it is current, its own label is passed to NamesIn
    // like any category name.
    auto* root = new QTreeWidgetItem(tree, {LoadText(55348)});
    for (const QString& category : installed.Categories())
        new QTreeWidgetItem(root, {category});
    root->setExpanded(true);
    auto* functions = new QListWidget(&dialog);
    functions->setObjectName(QStringLiteral("Functions"));
    auto* callForm = new QLabel(&dialog);
    callForm->setObjectName(QStringLiteral("CallForm"));
    QFont bold = callForm->font();
    bold.setBold(true);
    callForm->setFont(bold);
    auto* explanation = new QLabel(&dialog);
    explanation->setObjectName(QStringLiteral("Explanation"));
    explanation->setWordWrap(true);
    auto* lists = new QSplitter(&dialog);
    lists->addWidget(tree);
    lists->addWidget(functions);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(lists, 1);
    layout->addWidget(callForm);
    layout->addWidget(explanation);
    layout->addWidget(OkCancelButtons(dialog));
    // Fills the function list from the current tree node. A null item only clears the list.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, &dialog, [&](QTreeWidgetItem* item) {
        functions->clear();
        if (item)
            functions->addItems(installed.NamesIn(item->text(0)));
    });
    // On each function change, the description is split into the bold call form and the wrapped
    // explanation. Clearing the list also fires this, with an empty name.
    QObject::connect(functions, &QListWidget::currentTextChanged, &dialog, [&](const QString& name) {
        const TkmFunctionHelp help = SplitFunctionDescription(installed.DescriptionOf(name));
        callForm->setText(help.CallForm);
        explanation->setText(help.Explanation);
    });
    QObject::connect(functions, &QListWidget::itemDoubleClicked, &dialog, [&dialog] { dialog.done(mrOk); });
    // Making the root current triggers the fill above before the dialog is shown.
    tree->setCurrentItem(root);
    dialog.resize(520, 380);
    if (dialog.exec() != mrOk || !functions->currentItem())
        return std::nullopt;
    const QString name = functions->currentItem()->text();
    const QString form = SplitFunctionDescription(installed.DescriptionOf(name)).CallForm;
    // A call form without "(" is treated as a function without arguments: only the wrapped name is
    // returned, and no argument dialog opens.
    if (!form.contains(QLatin1Char('(')))
        return WrapName(name);
    TkmFunctionArgsForm args(parent, report, components, name, form);
    // Cancelling the argument dialog cancels the whole choice, not just the arguments.
    if (args.exec() != mrOk)
        return std::nullopt;
    return args.CallText();
}

std::optional<QString> km::design::BuildExpression(QWidget* parent, const TkmReportDocument& report,
                                                   const TkmDataComponents& components, const QString& text)
{
    TkmExpressionForm form(parent, report, components);
    form.Expression()->setPlainText(text);
    // The cursor goes to the end so later inserts follow the passed text instead of preceding it.
    form.Expression()->moveCursor(QTextCursor::End);
    if (form.exec() != mrOk)
        return std::nullopt;
    // The text is returned even when unchanged; nothing is returned only on Cancel.
    return form.Expression()->toPlainText();
}

TkmExpressionForm::TkmExpressionForm(QWidget* parent, const TkmReportDocument& report,
                                     const TkmDataComponents& components)
    : QDialog(parent), report_(report), components_(components)
{
    setObjectName(QStringLiteral("TkmExprForm"));
    setWindowTitle(LoadText(53700));
    expression_ = new QPlainTextEdit(this);
    expression_->setObjectName(QStringLiteral("ExprMemo"));
    auto* group = new QGroupBox(LoadText(53702), this);
    auto* grid = new QGridLayout(group);
    // The thirteen operators fill row 0, one per column, columns 0 to 12.
    const char* operators[] = {"+", "-", "*", "/", "=", "<>", ">", "<", ">=", "<=", "And", "Or", "Not"};
    int column = 0;
    for (const char* op : operators) {
        auto* button = new QToolButton(group);
        button->setText(QString::fromLatin1(op));
        button->setObjectName(QStringLiteral("Op") + QString::fromLatin1(op));
        button->setMinimumWidth(32);
        // op points to a string literal, so the captured pointer stays valid for the dialog's
        // lifetime. Each insert adds a trailing space so tokens stay apart.
        connect(button, &QToolButton::clicked, this, [this, op] { insert(QString::fromLatin1(op) + QLatin1Char(' ')); });
        grid->addWidget(button, 0, column++);
    }
    // Each pair is a text id and an object name, and the id also decides which picker a click
    // opens. The buttons sit on row 1, each spanning four columns, at columns 0, 4 and 8.
    const std::pair<int, const char*> pickers[] = {{53703, "FieldB"}, {53704, "VariableB"}, {53705, "FunctionB"}};
    int at = 0;
    for (const auto& [text, name] : pickers) {
        auto* button = new QPushButton(LoadText(text), group);
        button->setObjectName(QString::fromLatin1(name));
        grid->addWidget(button, 1, at, 1, 4);
        at += 4;
        connect(button, &QPushButton::clicked, this, [this, text] {
            std::optional<QString> chosen;
            if (text == 53703)
                chosen = ChooseField(this, report_, components_);
            else if (text == 53704)
                chosen = ChooseVariable(this, report_);
            else
                chosen = ChooseFunction(this, report_, components_);
            if (chosen)
                insert(text == 53705 ? *chosen : WrapName(*chosen));
        });
    }
    auto* label = new QLabel(LoadText(53701), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(expression_, 1);
    layout->addWidget(group);
    layout->addWidget(OkCancelButtons(*this));
    resize(560, 300);
}

void TkmExpressionForm::insert(const QString& text)
{
    expression_->insertPlainText(text);
    // Focus returns to the editor so typing continues right after the inserted text.
    expression_->setFocus();
}

TkmFunctionArgsForm::TkmFunctionArgsForm(QWidget* parent, const TkmReportDocument& report,
                                         const TkmDataComponents& components, const QString& name,
                                         const QString& callForm)
    : QDialog(parent), name_(name)
{
    setObjectName(QStringLiteral("TkmFuncArgsForm"));
    setWindowTitle(LoadText(53730));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QLabel(callForm, this);
    layout->addWidget(form);
    auto* grid = new QGridLayout;
    // All three rows are always built, but only rows below count are enabled. For example, count 2
    // enables Arg1 and Arg2 with their "..." buttons, and Arg3 stays disabled.
    const int count = ArgumentCount(callForm);
    for (int i = 0; i < 3; ++i) {
        // The " &" before the row number makes that digit the label's mnemonic, which moves focus
        // to the buddy box.
        auto* label = new QLabel(LoadText(53731) + QStringLiteral(" &") + QString::number(i + 1), this);
        boxes_[i] = new QLineEdit(this);
        boxes_[i]->setObjectName(QStringLiteral("Arg%1").arg(i + 1));
        label->setBuddy(boxes_[i]);
        auto* build = new QToolButton(this);
        build->setObjectName(QStringLiteral("ArgB%1").arg(i + 1));
        build->setText(QStringLiteral("..."));
        build->setToolTip(LoadText(53575));
        connect(build, &QToolButton::clicked, this, [this, i, &report, &components] {
            // Opens a nested expression builder seeded with the box's current text. Cancel leaves
            // the box unchanged.
            if (auto text = BuildExpression(this, report, components, boxes_[i]->text()))
                boxes_[i]->setText(*text);
        });
        const bool enabled = i < count;
        boxes_[i]->setEnabled(enabled);
        build->setEnabled(enabled);
        grid->addWidget(label, i, 0);
        grid->addWidget(boxes_[i], i, 1);
        grid->addWidget(build, i, 2);
    }
    layout->addLayout(grid);
    layout->addWidget(OkCancelButtons(*this));
    resize(420, 180);
}

QString TkmFunctionArgsForm::CallText() const
{
    // All three boxes are passed, disabled ones included. A disabled box can only hold empty text,
    // since neither it nor its build button was usable.
    return FunctionCall(name_, boxes_[0]->text(), boxes_[1]->text(), boxes_[2]->text());
}
