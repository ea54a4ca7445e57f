/*
 * Each editor builds a modal dialog and seeds it from the band's DisplayFormatText. On acceptance
 * it compares the new text with the old one, and only a real change calls BeforeChange before the
 * band is written; the result says whether that happened. The data-source choices share one entry
 * list: row 0 is none, row 1 is the virtual dataset with a record count, and the dictionary's
 * sources start at row 2. The cross-band editor keeps a source for each band while the user moves
 * between bands, then joins them with CrossBandText. ChooseBandTypeOf answers a type number, or
 * nothing.
 */
#include "designer/editors/BandEditors.h"

#include "app/Report.h"
#include "designer/Editors.h"
#include "designer/Icons.h"
#include "designer/editors/EditorSupport.h"
#include "designer/editors/EditorTexts.h"
#include "model/BandTypes.h"
#include "model/BandView.h"
#include "model/Page.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using km::script::TkmDictionaryLists;

namespace km::design {

namespace {

// The entries every data-source choice offers: none, the virtual dataset,
// the report datasets as the dictionary shows them.
QStringList sourceEntries(const TkmDictionaryLists& lists)
{
    // Rows 0 and 1 are fixed, so the dictionary's first source appears at row 2.
    return QStringList{LoadText(55076), LoadText(55333)} + lists.SourceList();
}

// The entry showing the text: its alias, the text itself, or none.
int entryOf(const QStringList& entries, const TkmDictionaryLists& lists, const QString& text)
{
    // A stored dataset name that has an alias is matched by the alias the list shows. The search
    // starts at row 2, and no match selects row 0.
    const int i = lists.SourceAliases.IndexOf(text);
    const QString alias = i >= 0 ? lists.SourceAliases.GetValueAt(i).toString() : QString();
    const QString shown = alias.isEmpty() ? text : alias;
    for (int e = 2; e < entries.size(); ++e)
        if (entries.at(e).compare(shown, Qt::CaseInsensitive) == 0)
            return e;
    return 0;
}

// The text stored for an entry: the record count for the virtual dataset,
// else the dataset the entry names.
QString textOf(int entry, const QString& shown, const QString& count, const TkmDictionaryLists& lists)
{
    // Any non-number or any value below 1 becomes "1"; for example, "0" gives "1".
    if (entry == 1)
        return QString::number(std::max(1, count.toInt()));
    // Row 0 and no row (−1) give the shown text unchanged. Any other row maps the shown name back
    // to its dataset name.
    if (entry <= 0)
        return shown;
    return lists.SourceName(shown);
}

// The list of entries with the record-count box below it.
struct SourceChoice {
    QListWidget* List = nullptr;
    QSpinBox* Count = nullptr;

    void Show(const QString& text, const QStringList& entries, const TkmDictionaryLists& lists) const
    {
        if (IsRecordCount(text)) {
            List->setCurrentRow(1);
            Count->setValue(text.toInt());
        } else {
            List->setCurrentRow(entryOf(entries, lists, text));
            Count->setValue(1);
        }
        // The count can be edited only when the virtual dataset is selected.
        Count->setEnabled(List->currentRow() == 1);
    }
    QString Text(const TkmDictionaryLists& lists) const
    {
        const int row = List->currentRow();
        // With no current row the item is not read, and textOf gets an empty text.
        return textOf(row, row >= 0 ? List->currentItem()->text() : QString(), Count->text(), lists);
    }
};

}  // namespace

bool EditBandDataSource(QWidget* parent, TkmBandView& band, const TkmDictionaryLists& lists)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TkmBandEditorForm"));
    dialog.setWindowTitle(LoadText(53480));
    const QStringList entries = sourceEntries(lists);
    SourceChoice choice;
    choice.List = new QListWidget(&dialog);
    choice.List->setObjectName(QStringLiteral("DataSources"));
    for (int i = 0; i < entries.size(); ++i) {
        auto* item = new QListWidgetItem(entries.at(i), choice.List);
        // Every row except "none" carries the table icon.
        if (i > 0)
            item->setIcon(Icon(QStringLiteral("tool-table")));
    }
    choice.Count = new QSpinBox(&dialog);
    choice.Count->setObjectName(QStringLiteral("RecordCount"));
    choice.Count->setRange(1, 999999999);
    auto* countLabel = new QLabel(LoadText(53482), &dialog);
    countLabel->setBuddy(choice.Count);
    // The list is seeded before the row signal is connected, so Show itself sets whether the count
    // is enabled.
    choice.Show(band.DisplayFormatText, entries, lists);
    QObject::connect(choice.List, &QListWidget::currentRowChanged, &dialog,
                     [&choice](int row) { choice.Count->setEnabled(row == 1); });
    // A double-click accepts the dialog just as OK does.
    QObject::connect(choice.List, &QListWidget::itemDoubleClicked, &dialog, [&dialog] { dialog.done(mrOk); });
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(countLabel);
    countRow->addWidget(choice.Count, 1);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(choice.List, 1);
    layout->addLayout(countRow);
    layout->addWidget(OkCancelButtons(dialog));
    dialog.resize(280, 320);
    if (dialog.exec() != mrOk)
        return false;
    const QString text = choice.Text(lists);
    // An unchanged text answers false without calling BeforeChange, so nothing is recorded as a
    // change.
    if (text == band.DisplayFormatText)
        return false;
    BeforeChange(parent);
    band.DisplayFormatText = text;
    return true;
}

bool EditCrossBandSources(QWidget* parent, TkmBandView& band, const TkmDictionaryLists& lists)
{
    const TkmPage* page = band.OwnerPage;
    QList<const TkmBandView*> bands;
    // Bands of these types get no cross-band data source. A band without an owner page yields an
    // empty list, and the editor returns false before any dialog opens.
    const TkmBandTypeSet excluded = BandTypes({btReportTitle, btReportSummary, btPageHeader, btPageFooter, btOverlay,
                                               btCrossHeader, btCrossData, btCrossFooter});
    for (const TkmView* v : page ? page->ObjectList() : std::vector<TkmView*>())
        if (const auto* b = dynamic_cast<const TkmBandView*>(v); b && !b->HasBandType(excluded))
            bands << b;
    if (bands.isEmpty())
        return false;

    QList<std::pair<QString, QString>> sources;
    for (const TkmBandView* b : bands)
        sources.append({b->Name, CrossBandSource(band.DisplayFormatText, b->Name)});

    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TkmVBandEditorForm"));
    dialog.setWindowTitle(LoadText(53485));
    auto* bandList = new QListWidget(&dialog);
    bandList->setObjectName(QStringLiteral("Bands"));
    for (const TkmBandView* b : bands)
        bandList->addItem(b->Name + QStringLiteral(": ") + BandTypeName(b->BandKind()));
    const QStringList entries = sourceEntries(lists);
    auto* combo = new QComboBox(&dialog);
    combo->setObjectName(QStringLiteral("DataSource"));
    combo->addItems(entries);
    auto* count = new QSpinBox(&dialog);
    count->setObjectName(QStringLiteral("RecordCount"));
    count->setRange(1, 999999999);
    // Holds −1 while the widgets are being reloaded for another band, so store ignores the combo
    // and spin-box signals that those reloads fire.
    int current = -1;
    auto store = [&] {
        if (current < 0)
            return;
        sources[current].second = textOf(combo->currentIndex(), combo->currentText(), count->text(), lists);
    };
    QObject::connect(combo, &QComboBox::currentIndexChanged, &dialog, [&](int index) {
        count->setEnabled(index == 1);
        store();
    });
    QObject::connect(count, &QSpinBox::valueChanged, &dialog, [&] { store(); });
    QObject::connect(bandList, &QListWidget::currentRowChanged, &dialog, [&](int row) {
        // Cleared first because the combo and count updates below fire store. Otherwise those
        // updates would overwrite the previously selected band's source with the values being
        // loaded.
        current = -1;
        const QString text = row >= 0 ? sources.at(row).second : QString();
        const bool records = IsRecordCount(text);
        combo->setCurrentIndex(records ? 1 : entryOf(entries, lists, text));
        count->setValue(records ? text.toInt() : 1);
        count->setEnabled(records);
        current = row;
    });
    // Selecting the first band after the connections are made loads its source into the combo and
    // the count.
    bandList->setCurrentRow(0);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(LoadText(53487), &dialog));
    right->addWidget(combo);
    right->addWidget(new QLabel(LoadText(53482), &dialog));
    right->addWidget(count);
    right->addStretch(1);
    auto* lists2 = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(LoadText(53486), &dialog));
    left->addWidget(bandList, 1);
    lists2->addLayout(left, 1);
    lists2->addLayout(right, 1);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(lists2, 1);
    layout->addWidget(OkCancelButtons(dialog));
    dialog.resize(460, 300);
    if (dialog.exec() != mrOk)
        return false;
    // The sources are joined in band order; an unchanged result answers false without calling
    // BeforeChange.
    const QString text = CrossBandText(sources);
    if (text == band.DisplayFormatText)
        return false;
    BeforeChange(parent);
    band.DisplayFormatText = text;
    return true;
}

bool EditGroupCondition(QWidget* parent, TkmBandView& band)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TkmGroupEditorForm"));
    dialog.setWindowTitle(LoadText(53490));
    auto* edit = new QLineEdit(band.DisplayFormatText, &dialog);
    edit->setObjectName(QStringLiteral("Condition"));
    auto* label = new QLabel(LoadText(53491), &dialog);
    label->setBuddy(edit);
    auto* build = new QToolButton(&dialog);
    build->setObjectName(QStringLiteral("ExprB"));
    build->setText(QStringLiteral("..."));
    build->setToolTip(LoadText(53492));
    QObject::connect(build, &QToolButton::clicked, &dialog, [&] {
        // The expression builder is reached through the designer that owns parent. Without one the
        // button does nothing, and an empty result keeps the typed condition.
        if (TkmReportDesigner* designer = DesignerOf(parent)) {
            const QString text = designer->InsertExpression();
            if (!text.isEmpty())
                edit->setText(text);
        }
    });
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(build);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addWidget(OkCancelButtons(dialog));
    dialog.resize(360, 120);
    // Cancel and an unchanged condition both answer false.
    if (dialog.exec() != mrOk || edit->text() == band.DisplayFormatText)
        return false;
    BeforeChange(parent);
    band.DisplayFormatText = edit->text();
    return true;
}

std::optional<int> ChooseBandTypeOf(QWidget* parent, const TkmPage& page, bool subReportPage)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TkmBandTypesForm"));
    dialog.setWindowTitle(LoadText(53510));
    auto* group = new QGroupBox(LoadText(53511), &dialog);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(30);
    auto* buttons = new QButtonGroup(&dialog);
    constexpr int kTypes = 22;
    for (int type = 0; type < kTypes; ++type) {
        auto* radio = new QRadioButton(BandTypeName(type), group);
        radio->setObjectName(QStringLiteral("Type%1").arg(type));
        radio->setEnabled(BandTypeAvailable(type, page, subReportPage));
        buttons->addButton(radio, type);
        // The types fill two columns of 11: type 13 goes to row 2, column 1.
        grid->addWidget(radio, type % 11, type / 11);
    }
    // The first enabled type is preselected. If no type is enabled nothing is checked, checkedId
    // stays −1 and the function returns nothing.
    for (QAbstractButton* b : buttons->buttons())
        if (b->isEnabled()) {
            b->setChecked(true);
            break;
        }
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(group);
    layout->addWidget(OkCancelButtons(dialog));
    if (dialog.exec() != mrOk || buttons->checkedId() < 0)
        return std::nullopt;
    return buttons->checkedId();
}

}  // namespace km::design
