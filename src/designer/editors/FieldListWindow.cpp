/*
 * Shows the dictionary's datasets in a modeless tool window, with the fields of the current
 * dataset below them. Dragging from the field list carries the current dataset and field as one
 * reference. The window deletes itself on close: its destructor saves its bounds and splitter
 * position, and the constructor restores them. Refresh rebuilds the dataset list and reselects the
 * dataset remembered in a run-wide static. ChooseFieldsToInsert is a separate modal dialog
 * returning a dataset, the fields selected in it and the placement options.
 */
#include "designer/editors/FieldListWindow.h"

#include "designer/DesignerOptions.h"
#include "designer/DesignerPage.h"
#include "designer/editors/EditorSupport.h"
#include "designer/editors/EditorTexts.h"
#include "formats/ReportDocument.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QMimeData>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

using namespace km::design;

namespace {

// The dataset last chosen in the field list, for the whole run.
QString& lastDataset()
{
    static QString name;
    return name;
}

// The field list: a drag carries the chosen field's reference.
class FieldList : public QListWidget {
public:
    FieldList(QWidget* parent, const TkmInsFieldsForm& form) : QListWidget(parent), form_(form)
    {
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
    }

protected:
    // The dragged items are ignored, and the payload is always the form's current dataset and
    // field. It is sent under kFieldMimeType as UTF-8 and also as plain text, so text drop targets
    // receive it too. With no current field, both parts are empty.
    QMimeData* mimeData(const QList<QListWidgetItem*>&) const override
    {
        auto* data = new QMimeData;
        data->setData(QLatin1String(kFieldMimeType), form_.ChosenReference().toUtf8());
        data->setText(form_.ChosenReference());
        return data;
    }

private:
    const TkmInsFieldsForm& form_;
};

}  // namespace

TkmInsFieldsForm::TkmInsFieldsForm(QWidget* parent, const TkmReportDocument& report,
                                   km::script::TkmDataComponents components)
    : QWidget(parent, Qt::Tool), report_(report), components_(std::move(components))
{
    setObjectName(QStringLiteral("TkmInsFieldsForm"));
    setWindowTitle(LoadText(53062));
    // Closing the window destroys it, which runs the destructor that saves its size and splitter.
    setAttribute(Qt::WA_DeleteOnClose);
    datasets_ = new QListWidget(this);
    datasets_->setObjectName(QStringLiteral("Datasets"));
    fields_ = new FieldList(this, *this);
    fields_->setObjectName(QStringLiteral("Fields"));
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->addWidget(datasets_);
    splitter_->addWidget(fields_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
    resize(200, 360);
    // The resize above sets the default size, which RestoreBounds may then replace.
    RestoreBounds(*this);
    QSettings settings;
    const int top = settings.value(FormSettingsGroup(objectName()) + QStringLiteral("/SplitterPos"), 120).toInt();
    // height() is read after the bounds are restored. For example, height 360 with a saved top of
    // 120 gives panes of 120 and 240. A saved top of 340 gives 340 and 40, because the lower pane
    // is kept at least 40.
    splitter_->setSizes({top, std::max(40, height() - top)});
    // Connected before Refresh so that Refresh's reselection fills the fields. Clearing the
    // dataset list sends an empty text, and the early return keeps lastDataset unchanged.
    connect(datasets_, &QListWidget::currentTextChanged, this, [this](const QString& dataset) {
        fields_->clear();
        if (dataset.isEmpty())
            return;
        lastDataset() = dataset;
        fields_->addItems(km::script::TkmDictionaryLists(report_.Dictionary, components_).FieldList(dataset));
    });
    Refresh();
}

TkmInsFieldsForm::~TkmInsFieldsForm()
{
    SaveBounds(*this);
    QSettings settings;
    settings.setValue(FormSettingsGroup(objectName()) + QStringLiteral("/SplitterPos"), splitter_->sizes().value(0));
}

void TkmInsFieldsForm::Refresh()
{
    // Copied before the rebuild so that current-item changes during the rebuild cannot alter the
    // name that is looked up.
    const QString last = lastDataset();
    datasets_->clear();
    datasets_->addItems(km::script::TkmDictionaryLists(report_.Dictionary, components_).DatasetList());
    const auto found = datasets_->findItems(last, Qt::MatchFixedString);
    // The match is case-insensitive. A missing name selects the first dataset, and an empty list
    // gets -1, meaning no current row.
    datasets_->setCurrentRow(found.isEmpty() ? (datasets_->count() ? 0 : -1) : datasets_->row(found.first()));
}

QString TkmInsFieldsForm::ChosenReference() const
{
    // Empty when either list has no current item; a drag then carries the empty text.
    if (!datasets_->currentItem() || !fields_->currentItem())
        return QString();
    return FieldReference(datasets_->currentItem()->text(), fields_->currentItem()->text());
}

std::optional<TkmInsertFieldsChoice> ChooseFieldsToInsert(QWidget* parent, const TkmReportDocument& report,
                                                          const km::script::TkmDataComponents& components)
{
    const km::script::TkmDictionaryLists lists(report.Dictionary, components);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TkmInsertFieldsForm"));
    dialog.setWindowTitle(LoadText(53630));
    auto* datasets = new QComboBox(&dialog);
    datasets->setObjectName(QStringLiteral("Datasets"));
    datasets->addItems(lists.DatasetList());
    auto* fields = new QListWidget(&dialog);
    fields->setObjectName(QStringLiteral("Fields"));
    fields->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Refills the field list for the combo's current dataset. It runs once below for the first
    // entry and again on every index change.
    auto fill = [&] {
        fields->clear();
        fields->addItems(lists.FieldList(datasets->currentText()));
    };
    QObject::connect(datasets, &QComboBox::currentIndexChanged, &dialog, fill);
    fill();
    auto* place = new QGroupBox(LoadText(53632), &dialog);
    auto* horizontal = new QRadioButton(LoadText(53633), place);
    horizontal->setObjectName(QStringLiteral("Horizontal"));
    horizontal->setChecked(true);
    auto* vertical = new QRadioButton(LoadText(53634), place);
    vertical->setObjectName(QStringLiteral("Vertical"));
    auto* placeLayout = new QVBoxLayout(place);
    placeLayout->addWidget(horizontal);
    placeLayout->addWidget(vertical);
    auto* headers = new QCheckBox(LoadText(53635), &dialog);
    headers->setObjectName(QStringLiteral("Headers"));
    auto* bands = new QCheckBox(LoadText(53636), &dialog);
    bands->setObjectName(QStringLiteral("Bands"));
    auto* label = new QLabel(LoadText(53631), &dialog);
    label->setBuddy(datasets);
    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(datasets);
    left->addWidget(fields, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(place);
    right->addWidget(headers);
    right->addWidget(bands);
    right->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addLayout(left, 1);
    row->addLayout(right);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(row, 1);
    layout->addWidget(OkCancelButtons(dialog));
    dialog.resize(400, 320);
    // Cancel returns nothing. OK with no field selected still returns a choice whose Fields list
    // is empty.
    if (dialog.exec() != mrOk)
        return std::nullopt;
    TkmInsertFieldsChoice choice;
    choice.Dataset = datasets->currentText();
    choice.Component = lists.DatasetName(choice.Dataset);
    // Fields are collected in list order, not in the order they were clicked.
    for (int i = 0; i < fields->count(); ++i)
        if (fields->item(i)->isSelected())
            choice.Fields << fields->item(i)->text();
    choice.Horizontal = horizontal->isChecked();
    choice.Headers = headers->isChecked();
    choice.Bands = bands->isChecked();
    return choice;
}
