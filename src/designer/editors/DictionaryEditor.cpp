/*
 * Runs a three-tab dialog that edits a report's dictionary through a TkmDictionaryEditing object
 * built from report.Dictionary: variables and categories with their values, field and dataset
 * aliases, and aliases of band data sources. Each tab rebuilds its tree and lists from editing_
 * after every structural change, while widget handlers write single values back into it. The
 * filling_ flag is set while the code itself refills widgets, so the change signals this raises
 * are not taken as user edits. Dataset and field names come from the Datasets, Fields and
 * ReportDatasets callbacks of the components, each tested before it is called, and
 * TkmDictionaryLists, built anew by lists(), maps between shown and stored names.
 */
#include "designer/editors/DictionaryEditor.h"

#include "designer/editors/EditorSupport.h"
#include "designer/editors/EditorTexts.h"
#include "designer/editors/ExpressionBuilder.h"
#include "designer/editors/TransferViews.h"
#include "formats/ReportDocument.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>
#include <tuple>

using namespace km::design;
using km::script::TkmDictionaryEditing;
using km::script::TkmDictionaryLists;

namespace {

// kIndexRole holds a variable's position in editing_.Variables in the variables tree, and a
// field's bare name on field items of the alias tree; kKeyRole holds the dictionary key of an
// alias or source entry.
constexpr int kIndexRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// E.g. ("Orders", "O") gives "Orders {O}"; an empty alias leaves the bare name.
QString withAlias(const QString& name, const QString& alias)
{
    return alias.isEmpty() ? name : name + QStringLiteral(" {") + alias + QLatin1Char('}');
}

// Empty when the key is absent, so the tree text and the alias line show no alias.
QString aliasIn(const km::script::TkmVariables& list, const QString& key)
{
    const int i = list.IndexOf(key);
    return i >= 0 ? list.GetValueAt(i).toString() : QString();
}

}  // namespace

TkmDictForm::TkmDictForm(QWidget* parent, TkmReportDocument& report, const km::script::TkmDataComponents& components)
    : QDialog(parent), report_(report), components_(components), editing_(report.Dictionary),
      disabled_(report.Dictionary.DisabledDatasetList)
{
    setObjectName(QStringLiteral("TkmDictForm"));
    setWindowTitle(LoadText(53340));
    resize(600, 420);
    RestoreBounds(*this);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("Tabs"));
    tabs->addTab(variablesTab(), LoadText(53341));
    tabs->addTab(aliasesTab(), LoadText(53342));
    tabs->addTab(sourcesTab(), LoadText(53343));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addWidget(OkCancelButtons(*this));
    rebuildVariables(-1);
    rebuildAliases();
    rebuildSources();
    // Bounds are saved on OK and Cancel alike, as finished fires for both.
    connect(this, &QDialog::finished, this, [this] { SaveBounds(*this); });
}

// Built anew on each call so it reflects the aliases and the disabled list as edited so far.
TkmDictionaryLists TkmDictForm::lists() const
{
    return TkmDictionaryLists(editing_.FieldAliases, editing_.SourceAliases, disabled_, components_);
}

// ---- Variables -------------------------------------------------------

QWidget* TkmDictForm::variablesTab()
{
    auto* tab = new QWidget;
    variables_ = new QTreeWidget(tab);
    variables_->setObjectName(QStringLiteral("Variables"));
    variables_->setHeaderHidden(true);
    // The filter turns Insert, Delete and Enter on the tree into dictionary edits.
    variables_->installEventFilter(this);
    connect(variables_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { renamed(item); });
    connect(variables_, &QTreeWidget::currentItemChanged, this, [this] { showValue(); });

    auto* buttons = new QVBoxLayout;
    const std::pair<const char*, int> names[] = {
        {"NewCategoryB", 53347}, {"NewVariableB", 53348}, {"EditB", 53349}, {"DeleteB", 53350}, {"EditListB", 53351}};
    for (const auto& [name, text] : names) {
        QPushButton* b = button(tab, QString::fromLatin1(name), LoadText(text));
        buttons->addWidget(b);
        // The text id doubles as the command: 53351, the last button, falls to default and opens
        // the list editor.
        connect(b, &QPushButton::clicked, this, [this, text] {
            switch (text) {
            case 53347: NewCategory(); break;
            case 53348: NewVariable(); break;
            case 53349:
                // Only items carrying an index are renamed in place; the empty-list placeholder
                // carries none.
                if (QTreeWidgetItem* item = variables_->currentItem(); item && item->data(0, kIndexRole).isValid())
                    variables_->editItem(item);
                break;
            case 53350: DeleteSelected(); break;
            default: EditList(); break;
            }
        });
    }
    buttons->addStretch(1);

    valueSets_ = new QComboBox(tab);
    valueSets_->setObjectName(QStringLiteral("ValueSets"));
    valueList_ = new QListWidget(tab);
    valueList_->setObjectName(QStringLiteral("ValueList"));
    isExpression_ = new QCheckBox(LoadText(53346), tab);
    isExpression_->setObjectName(QStringLiteral("IsExpression"));
    expression_ = new QLineEdit(tab);
    expression_->setObjectName(QStringLiteral("Expression"));
    auto* build = new QToolButton(tab);
    build->setObjectName(QStringLiteral("ExprB"));
    build->setText(QStringLiteral("..."));
    build->setToolTip(LoadText(53575));
    // Ignored while showValue fills the combo, which then calls fillValueList itself.
    connect(valueSets_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            fillValueList();
    });
    connect(valueList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Row 0 is the placeholder entry meaning no value; choosing it stores an empty value.
        if (valueList_->row(item) == 0) {
            storeValue(QString());
            return;
        }
        // The last set is the system-variable entry added by showValue; for the others the dataset
        // entry's text and the field entry's text go through DatasetName and FieldName before
        // FieldReference.
        if (valueSets_->currentIndex() == valueSets_->count() - 1)
            storeValue(km::script::StoredSystemVariable(item->text()));
        else {
            const TkmDictionaryLists l = lists();
            const QString dataset = l.DatasetName(valueSets_->currentText());
            storeValue(FieldReference(dataset, l.FieldName(dataset, item->text())));
        }
    });
    connect(isExpression_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_)
            return;
        expression_->setEnabled(on);
        valueSets_->setEnabled(!on);
        valueList_->setEnabled(!on);
        // Turning expression mode off drops any expression and leaves the variable empty with the
        // placeholder row chosen; turning it on stores nothing until the line is edited.
        if (!on) {
            expression_->clear();
            storeValue(QString());
            valueList_->setCurrentRow(0);
        }
    });
    connect(expression_, &QLineEdit::editingFinished, this, [this] {
        if (isExpression_->isChecked())
            storeValue(expression_->text());
    });
    connect(build, &QToolButton::clicked, this, [this] {
        // A value is stored only when the builder returns a text.
        if (auto text = BuildExpression(this, report_, components_, expression_->text())) {
            expression_->setText(*text);
            storeValue(*text);
        }
    });

    auto* expressionRow = new QHBoxLayout;
    expressionRow->addWidget(expression_, 1);
    expressionRow->addWidget(build);
    auto* value = new QVBoxLayout;
    value->addWidget(valueSets_);
    value->addWidget(valueList_, 1);
    value->addWidget(isExpression_);
    value->addLayout(expressionRow);
    auto* layout = new QHBoxLayout(tab);
    layout->addWidget(variables_, 1);
    layout->addLayout(buttons);
    layout->addLayout(value, 1);
    return tab;
}

void TkmDictForm::rebuildVariables(int select)
{
    // filling_ marks the rebuild as the code's own, so renamed ignores the item changes it raises.
    filling_ = true;
    variables_->clear();
    const km::script::TkmVariables& list = editing_.Variables;
    QTreeWidgetItem* category = nullptr;
    QTreeWidgetItem* selected = nullptr;
    for (int i = 0; i < list.Count(); ++i) {
        const QString name = list.GetNameAt(i);
        QTreeWidgetItem* item = nullptr;
        // A category opens a new top-level node, shown without its first character; each later
        // plain entry nests under the latest category, and entries before any category sit at top
        // level.
        if (TkmDictionaryEditing::IsCategory(name)) {
            item = category = new QTreeWidgetItem(variables_, {name.mid(1)});
            item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        } else {
            item = category ? new QTreeWidgetItem(category, {name}) : new QTreeWidgetItem(variables_, {name});
            item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
        }
        // The position in editing_.Variables is stored so edits act on the list, not on the tree's
        // shape.
        item->setData(0, kIndexRole, i);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (i == select)
            selected = item;
    }
    if (list.Count() == 0) {
        // The placeholder of an empty list.
        new QTreeWidgetItem(variables_, {LoadText(55076)});
        variables_->setRootIsDecorated(false);
    } else {
        variables_->setRootIsDecorated(true);
    }
    variables_->expandAll();
    filling_ = false;
    // Selecting after filling_ is cleared lets currentItemChanged run showValue; the explicit call
    // below covers a rebuild with nothing selected.
    if (selected)
        variables_->setCurrentItem(selected);
    showValue();
}

int TkmDictForm::selectedIndex() const
{
    const QTreeWidgetItem* item = variables_->currentItem();
    // -1 for no item or the placeholder; categories return their index too, so callers check
    // IsCategory where that matters.
    return item && item->data(0, kIndexRole).isValid() ? item->data(0, kIndexRole).toInt() : -1;
}

void TkmDictForm::NewCategory()
{
    const int index = editing_.NewCategory();
    rebuildVariables(index);
    // The new entry is opened for renaming at once.
    variables_->editItem(variables_->currentItem());
}

void TkmDictForm::NewVariable()
{
    // The new variable's place follows the selected index, -1 when nothing is chosen.
    const int index = editing_.NewVariable(selectedIndex());
    rebuildVariables(index);
    variables_->editItem(variables_->currentItem());
}

void TkmDictForm::DeleteSelected()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    editing_.Delete(index);
    // Keeps the selection at the same position, or on the last entry when the removed one was
    // last; e.g. deleting index 2 of 3 selects 1, and deleting the only entry gives -1 and no
    // selection.
    rebuildVariables(std::min(index, editing_.Variables.Count() - 1));
}

void TkmDictForm::EditList()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("TkmVarListForm"));
    dialog.setWindowTitle(LoadText(53360));
    auto* text = new QPlainTextEdit(&dialog);
    text->setObjectName(QStringLiteral("VarList"));
    text->setPlainText(editing_.VariablesText());
    auto* label = new QLabel(LoadText(53361), &dialog);
    label->setBuddy(text);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(text, 1);
    layout->addWidget(OkCancelButtons(dialog));
    dialog.resize(320, 360);
    // Cancel keeps the dictionary as it was.
    if (dialog.exec() != mrOk)
        return;
    // The whole variable list is replaced from the text, so the tree is rebuilt with nothing
    // selected.
    editing_.SetVariablesText(text->toPlainText());
    rebuildVariables(-1);
}

void TkmDictForm::renamed(QTreeWidgetItem* item)
{
    // Skips the code's own text changes and items without an index.
    if (filling_ || !item->data(0, kIndexRole).isValid())
        return;
    const int index = item->data(0, kIndexRole).toInt();
    const QString old = editing_.Variables.GetNameAt(index);
    const QString shown = TkmDictionaryEditing::IsCategory(old) ? old.mid(1) : old;
    // Categories are shown without their first character, so the comparison is against that form;
    // an item change that leaves the text as it was ends here.
    if (item->text(0) == shown)
        return;
    const QString wanted = item->text(0);
    // A rejected name is put back silently when it is blank, otherwise with a message naming the
    // wanted and the kept name.
    if (!editing_.Rename(index, wanted)) {
        filling_ = true;
        item->setText(0, shown);
        filling_ = false;
        if (!wanted.trimmed().isEmpty())
            Interaction().ShowMessage(LoadText(53340), LoadText(53362).arg(wanted.trimmed(), shown));
        return;
    }
    filling_ = true;
    // The accepted name is shown trimmed.
    item->setText(0, wanted.trimmed());
    filling_ = false;
}

void TkmDictForm::fillValueList()
{
    valueList_->clear();
    valueList_->addItem(LoadText(55076));
    // The last set lists system variable names; any other lists that dataset's fields; with no set
    // only the placeholder remains.
    if (valueSets_->currentIndex() == valueSets_->count() - 1)
        valueList_->addItems(km::script::SystemVariableNames());
    else if (valueSets_->currentIndex() >= 0)
        valueList_->addItems(lists().FieldList(valueSets_->currentText()));
}

void TkmDictForm::showValue()
{
    // filling_ stays set throughout, so the combo and checkbox changes made here are not stored.
    filling_ = true;
    const int index = selectedIndex();
    const bool variable = index >= 0 && !TkmDictionaryEditing::IsCategory(editing_.Variables.GetNameAt(index));
    const TkmDictionaryLists l = lists();
    valueSets_->clear();
    valueSets_->addItems(l.DatasetList());
    valueSets_->addItem(LoadText(55075));
    // Categories, the placeholder and no selection show as an empty, disabled value.
    const QString value = variable ? editing_.Variables.GetValueAt(index).toString() : QString();
    bool expression = false;
    int set = 0;
    QString entry;
    // A dotted value that splits into dataset and field is matched case-insensitively against the
    // stored names of the dataset entries (the system entry excluded) and then their fields; when
    // either match fails it is shown as an expression. A dotted value that does not split falls
    // through to the tests below.
    if (const auto ref = value.contains(QLatin1Char('.')) ? SplitValueReference(value) : std::nullopt) {
        set = -1;
        for (int i = 0; i + 1 < valueSets_->count(); ++i)
            if (l.DatasetName(valueSets_->itemText(i)).compare(ref->first, Qt::CaseInsensitive) == 0)
                set = i;
        if (set >= 0) {
            valueSets_->setCurrentIndex(set);
            for (const QString& shown : l.FieldList(valueSets_->currentText()))
                if (l.FieldName(ref->first, shown).compare(ref->second, Qt::CaseInsensitive) == 0)
                    entry = shown;
        }
        expression = set < 0 || entry.isEmpty();
    } else if (const QString system = km::script::ShownSystemVariable(value); !system.isEmpty()) {
        set = valueSets_->count() - 1;
        entry = system;
    } else {
        // Anything else non-empty is an expression; an empty value shows the first set with the
        // placeholder row.
        expression = !value.isEmpty();
    }
    if (!expression && set >= 0)
        valueSets_->setCurrentIndex(set);
    // Called directly because the combo's handler is muted by filling_.
    fillValueList();
    const auto found = valueList_->findItems(entry, Qt::MatchExactly);
    // An entry not found, including an empty one, selects the placeholder row 0.
    valueList_->setCurrentRow(found.isEmpty() ? 0 : valueList_->row(found.first()));
    isExpression_->setChecked(expression);
    expression_->setText(expression ? value : QString());
    // The value controls are enabled only for a plain variable, and the lists only outside
    // expression mode.
    isExpression_->setEnabled(variable);
    expression_->setEnabled(variable && expression);
    valueSets_->setEnabled(variable && !expression);
    valueList_->setEnabled(variable && !expression);
    filling_ = false;
}

void TkmDictForm::storeValue(const QString& value)
{
    const int index = selectedIndex();
    // Values are dropped for categories and when nothing is selected.
    if (index >= 0 && !TkmDictionaryEditing::IsCategory(editing_.Variables.GetNameAt(index)))
        editing_.Variables.SetValueAt(index, value);
}

bool TkmDictForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == variables_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Insert:
            // Ctrl+Insert, or Insert with nothing selected, adds a category; plain Insert adds a
            // variable.
            if ((key->modifiers() & Qt::ControlModifier) || selectedIndex() < 0)
                NewCategory();
            else
                NewVariable();
            return true;
        case Qt::Key_Delete: DeleteSelected(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Return starts renaming only items with an index, but the key is consumed either way.
            if (QTreeWidgetItem* item = variables_->currentItem(); item && item->data(0, kIndexRole).isValid())
                variables_->editItem(item);
            return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Field aliases and band data sources -------------------------------

namespace {

// What the transfer tabs are told to do with their entries.
struct TransferActions {
    // Add handles one entry and does not rebuild; the tab calls Rebuild once after a batch.
    std::function<void(const QString&)> Add;
    std::function<void()> RemoveCurrent;
    // RemoveAll leaves the rebuild to the caller too, while RemoveCurrent in both tabs rebuilds by
    // itself.
    std::function<void()> RemoveAll;
    std::function<void()> Rebuild;
};

// A tab of two lists: on the left what the dictionary does not hold yet, on
// the right a tree of what it holds with the group that edits the chosen
// entry below it; the buttons ">", "<", ">>", "<<" between them, a
// double-click on the left list and dragging from one side to the other
// move entries across.
std::pair<QListWidget*, QTreeWidget*> transferTab(QWidget* tab, const QString& prefix, int allCaption,
                                                  QGroupBox* look, const TransferActions& actions)
{
    auto* all = new TkmTransferList(tab);
    all->setObjectName(QStringLiteral("All") + prefix + QLatin1Char('s'));
    all->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* tree = new TkmTransferTree(tab);
    tree->setObjectName(prefix + QStringLiteral("Tree"));
    tree->setHeaderHidden(true);

    // Both sides accept drops and start drags as copies; what a drop does is set through
    // SetPartner below.
    for (QAbstractItemView* side : std::initializer_list<QAbstractItemView*>{all, tree}) {
        side->setDragDropMode(QAbstractItemView::DragDrop);
        side->setDefaultDropAction(Qt::CopyAction);
    }
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    // The lambdas capture the actions by value, so they outlive the caller's local
    // TransferActions.
    auto add = [all, actions] {
        // Every selected entry is added before one rebuild, which refills the left list without
        // them.
        for (QListWidgetItem* item : all->selectedItems())
            actions.Add(item->text());
        actions.Rebuild();
    };
    auto addAll = [all, actions] {
        for (int i = 0; i < all->count(); ++i)
            actions.Add(all->item(i)->text());
        actions.Rebuild();
    };
    // Button texts and the names array below must stay in the same order: each name is joined to
    // the prefix, e.g. "DatasetAddB".
    const std::pair<const char*, std::function<void()>> buttons[] = {
        {">", add}, {"<", actions.RemoveCurrent}, {">>", addAll}, {"<<", [actions] {
                                                                         actions.RemoveAll();
                                                                         actions.Rebuild();
                                                                     }}};
    const char* names[] = {"AddB", "RemoveB", "AddAllB", "RemoveAllB"};
    int n = 0;
    for (const auto& [text, work] : buttons) {
        QPushButton* b = button(tab, prefix + QString::fromLatin1(names[n++]), QString::fromLatin1(text));
        // tab is the context object, so these connections end when the tab is destroyed.
        QObject::connect(b, &QPushButton::clicked, tab, work);
        middle->addWidget(b);
    }
    middle->addStretch(1);
    QObject::connect(all, &QListWidget::itemDoubleClicked, tab, add);
    tree->SetPartner(all, add);
    all->SetPartner(tree, actions.RemoveCurrent);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(LoadText(allCaption), tab));
    left->addWidget(all, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(tree, 1);
    right->addWidget(look);
    auto* layout = new QHBoxLayout(tab);
    layout->addLayout(left, 1);
    layout->addLayout(middle);
    layout->addLayout(right, 1);
    return {all, tree};
}

}  // namespace

QWidget* TkmDictForm::aliasesTab()
{
    auto* tab = new QWidget;
    auto* look = new QGroupBox(LoadText(53354), tab);
    TransferActions actions;
    actions.Add = [this](const QString& dataset) { editing_.AddDataset(dataset); };
    actions.RemoveCurrent = [this] {
        QTreeWidgetItem* item = aliasTree_->currentItem();
        // A field item is climbed up to its dataset, the level under the root; the root itself has
        // no parent and removes nothing.
        while (item && item->parent() && item->parent()->parent())
            item = item->parent();
        if (item && item->parent()) {
            editing_.RemoveDataset(item->data(0, kKeyRole).toString());
            rebuildAliases();
        }
    };
    actions.RemoveAll = [this] {
        for (const QString& dataset : editing_.AliasedDatasets())
            editing_.RemoveDataset(dataset);
    };
    actions.Rebuild = [this] { rebuildAliases(); };
    // The tree has three levels: the root caption, one item per dataset in the dictionary, and
    // that dataset's fields, added when it is first expanded.
    std::tie(allDatasets_, aliasTree_) = transferTab(tab, QStringLiteral("Dataset"), 53353, look, actions);
    aliasTree_->setObjectName(QStringLiteral("AliasTree"));
    connect(aliasTree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // Only dataset items without children are filled, so each is filled once; the root has no
        // parent.
        if (!item->parent() || item->childCount() > 0)
            return;
        const QString dataset = item->data(0, kKeyRole).toString();
        // Without a Fields callback the dataset shows no fields.
        QStringList fields = components_.Fields ? components_.Fields(dataset) : QStringList();
        fields.sort(Qt::CaseInsensitive);
        for (const QString& field : fields) {
            // Each field is shown with its alias looked up by FieldKey, and excluded fields are
            // greyed.
            const QString key = km::script::FieldKey(dataset, field);
            auto* child = new QTreeWidgetItem(item, {withAlias(field, aliasIn(editing_.FieldAliases, key))});
            child->setData(0, kKeyRole, key);
            child->setData(0, kIndexRole, field);
            if (editing_.IsExcluded(dataset, field))
                child->setForeground(0, palette().color(QPalette::Disabled, QPalette::Text));
        }
    });
    connect(aliasTree_, &QTreeWidget::currentItemChanged, this, [this] { showAlias(); });

    alias_ = new QLineEdit(look);
    alias_->setObjectName(QStringLiteral("Alias"));
    exclude_ = new QCheckBox(LoadText(53356), look);
    exclude_->setObjectName(QStringLiteral("Exclude"));
    connect(alias_, &QLineEdit::editingFinished, this, [this] { storeAlias(); });
    connect(exclude_, &QCheckBox::toggled, this, [this](bool on) {
        QTreeWidgetItem* item = aliasTree_->currentItem();
        // Only field items react, and not while showAlias sets the box.
        if (filling_ || !item || !item->parent() || !item->parent()->parent())
            return;
        const QString dataset = item->parent()->data(0, kKeyRole).toString();
        const QString field = item->data(0, kIndexRole).toString();
        editing_.SetExcluded(dataset, field, on);
        // The shown text drops the alias part, and showAlias then disables the alias line for an
        // excluded field.
        item->setText(0, field);
        item->setForeground(0, palette().color(on ? QPalette::Disabled : QPalette::Active, QPalette::Text));
        showAlias();
    });
    auto* lookLayout = new QGridLayout(look);
    auto* aliasLabel = new QLabel(LoadText(53355), look);
    aliasLabel->setBuddy(alias_);
    lookLayout->addWidget(aliasLabel, 0, 0);
    lookLayout->addWidget(alias_, 0, 1);
    lookLayout->addWidget(exclude_, 1, 0, 1, 2);
    return tab;
}

void TkmDictForm::rebuildAliases()
{
    filling_ = true;
    const QStringList inDictionary = editing_.AliasedDatasets();
    allDatasets_->clear();
    // The left list holds the component datasets not yet in the dictionary, compared
    // case-insensitively; without a Datasets callback it stays empty.
    for (const QString& dataset : components_.Datasets ? components_.Datasets() : QStringList())
        if (!inDictionary.contains(dataset, Qt::CaseInsensitive))
            allDatasets_->addItem(dataset);
    aliasTree_->clear();
    auto* root = new QTreeWidgetItem(aliasTree_, {LoadText(53352)});
    for (const QString& dataset : inDictionary) {
        auto* item = new QTreeWidgetItem(root, {withAlias(dataset, aliasIn(editing_.FieldAliases, dataset))});
        item->setData(0, kKeyRole, dataset);
        // The indicator shows before any field child exists, so expanding can trigger the lazy
        // fill.
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    root->setExpanded(true);
    filling_ = false;
    showAlias();
}

void TkmDictForm::showAlias()
{
    filling_ = true;
    const QTreeWidgetItem* item = aliasTree_->currentItem();
    // keyed means a dataset or field item; field means one two levels under the root.
    const bool keyed = item && item->parent();
    const bool field = keyed && item->parent()->parent();
    const QString key = keyed ? item->data(0, kKeyRole).toString() : QString();
    alias_->setEnabled(keyed);
    alias_->setText(keyed ? aliasIn(editing_.FieldAliases, key) : QString());
    exclude_->setEnabled(field);
    exclude_->setChecked(field && editing_.IsExcluded(item->parent()->data(0, kKeyRole).toString(),
                                                       item->data(0, kIndexRole).toString()));
    // An excluded field's alias cannot be edited.
    alias_->setEnabled(keyed && !exclude_->isChecked());
    filling_ = false;
}

void TkmDictForm::storeAlias()
{
    QTreeWidgetItem* item = aliasTree_->currentItem();
    // Ignores the root, the code's own refills and excluded fields.
    if (filling_ || !item || !item->parent() || exclude_->isChecked())
        return;
    const QString key = item->data(0, kKeyRole).toString();
    const bool field = item->parent()->parent() != nullptr;
    const QString name = field ? item->data(0, kIndexRole).toString() : key;
    if (field && alias_->text().isEmpty()) {
        // An empty alias of a field would exclude it: the entry goes.
        editing_.SetExcluded(item->parent()->data(0, kKeyRole).toString(), name, false);
    } else {
        editing_.SetAlias(key, alias_->text());
    }
    // An empty alias shows the bare name.
    item->setText(0, withAlias(name, alias_->text()));
}

QWidget* TkmDictForm::sourcesTab()
{
    auto* tab = new QWidget;
    auto* look = new QGroupBox(LoadText(53354), tab);
    TransferActions actions;
    actions.Add = [this](const QString& source) { editing_.AddSource(source); };
    actions.RemoveCurrent = [this] {
        // Only items under the root are sources; the root has no parent.
        if (QTreeWidgetItem* item = sourceTree_->currentItem(); item && item->parent()) {
            editing_.RemoveSource(item->data(0, kKeyRole).toString());
            rebuildSources();
        }
    };
    actions.RemoveAll = [this] {
        // Deletes from the front until the list is empty.
        while (editing_.SourceAliases.Count() > 0)
            editing_.SourceAliases.DeleteAt(0);
    };
    actions.Rebuild = [this] { rebuildSources(); };
    std::tie(allSources_, sourceTree_) = transferTab(tab, QStringLiteral("Source"), 53358, look, actions);
    sourceAlias_ = new QLineEdit(look);
    sourceAlias_->setObjectName(QStringLiteral("SourceAlias"));
    connect(sourceTree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const bool keyed = item && item->parent();
        sourceAlias_->setEnabled(keyed);
        sourceAlias_->setText(keyed ? aliasIn(editing_.SourceAliases, item->data(0, kKeyRole).toString()) : QString());
    });
    connect(sourceAlias_, &QLineEdit::editingFinished, this, [this] {
        QTreeWidgetItem* item = sourceTree_->currentItem();
        if (!item || !item->parent())
            return;
        const QString key = item->data(0, kKeyRole).toString();
        // An empty text goes to SetVariable as well, and the item then shows the bare key.
        editing_.SourceAliases.SetVariable(key, sourceAlias_->text());
        item->setText(0, withAlias(key, sourceAlias_->text()));
    });
    auto* lookLayout = new QHBoxLayout(look);
    auto* aliasLabel = new QLabel(LoadText(53355), look);
    aliasLabel->setBuddy(sourceAlias_);
    lookLayout->addWidget(aliasLabel);
    lookLayout->addWidget(sourceAlias_, 1);
    return tab;
}

void TkmDictForm::rebuildSources()
{
    allSources_->clear();
    // Report datasets already keyed in SourceAliases stay off the left list; without a
    // ReportDatasets callback it stays empty.
    for (const QString& source : components_.ReportDatasets ? components_.ReportDatasets() : QStringList())
        if (editing_.SourceAliases.IndexOf(source) < 0)
            allSources_->addItem(source);
    sourceTree_->clear();
    auto* root = new QTreeWidgetItem(sourceTree_, {LoadText(53357)});
    for (int i = 0; i < editing_.SourceAliases.Count(); ++i) {
        const QString key = editing_.SourceAliases.GetNameAt(i);
        auto* item = new QTreeWidgetItem(root, {withAlias(key, editing_.SourceAliases.GetValueAt(i).toString())});
        item->setData(0, kKeyRole, key);
    }
    sourceTree_->expandAll();
    // Disabled until a source item is chosen in the rebuilt tree.
    sourceAlias_->setEnabled(false);
}
