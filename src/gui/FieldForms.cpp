/*
 * Three modal dialogs edit a dataset's persistent fields, and each of them reads or changes that
 * vector directly. The editor shows the dataset's current field names and has buttons that open
 * the other two forms. The list form appends one field for each chosen database column, and the
 * lookup form appends one lookup field. The editor rereads its list only when one of these returns
 * mrOk, or after it deletes entries by name, ignoring case. Database errors are either shown as
 * messages or turned into empty name lists, so they do not escape the dialogs.
 */
#include "gui/FieldForms.h"

#include "data/Components.h"
#include "data/DataSet.h"
#include "dialogs/DataLinks.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dataset's fields now; with it closed, its persistent fields.
QStringList FieldNamesOf(km::DataSet& data)
{
    QStringList names = data.FieldNames();
    // The definitions are asked for only when the live list is empty, so a dataset that already
    // has fields never touches them.
    if (names.isEmpty()) {
        try {
            names = data.FieldDefNames();
        } catch (const std::exception&) {
            // No database to ask: no names.
        }
    }
    return names;
}

QPushButton* Button(QWidget* parent, const char* objectName, int text)
{
    auto* button = new QPushButton(LoadText(text), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    // Without auto-default, a button that takes focus does not become the dialog's default button,
    // so Enter cannot click DeleteB by accident.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TkmDBFieldsEditorForm::TkmDBFieldsEditorForm(km::DataSet& data, const QString& name, QWidget* parent)
    : TkmModalForm(parent), data_(data), fieldsL_(new QListWidget(this))
{
    setObjectName(QStringLiteral("TkmDBFieldsEditorForm"));
    // The caption is the given name, a space, then a localized suffix.
    setWindowTitle(name + QLatin1Char(' ') + LoadText(55239));
    fieldsL_->setObjectName(QStringLiteral("FieldsL"));
    fieldsL_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* buttons = new QVBoxLayout;
    QPushButton* add = Button(this, "AddFieldsB", 56040);
    QPushButton* lookup = Button(this, "AddLookupB", 56041);
    QPushButton* all = Button(this, "SelAllB", 56042);
    QPushButton* remove = Button(this, "DeleteB", 56043);
    QPushButton* exit = Button(this, "ExitB", 56044);
    for (QPushButton* b : {add, lookup, all, remove})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exit);
    connect(add, &QPushButton::clicked, this, &TkmDBFieldsEditorForm::addFields);
    connect(lookup, &QPushButton::clicked, this, &TkmDBFieldsEditorForm::addLookup);
    // Select-all needs no handler of its own: it goes straight to the list widget, whose extended
    // selection lets one delete act on many rows.
    connect(all, &QPushButton::clicked, fieldsL_, &QListWidget::selectAll);
    connect(remove, &QPushButton::clicked, this, &TkmDBFieldsEditorForm::deleteSelected);
    // Exit only closes the form, because each action has already changed the dataset as it ran.
    connect(exit, &QPushButton::clicked, this, &TkmModalForm::accept);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(fieldsL_);
    layout->addLayout(buttons);
    // The list is filled once here; after that, only an accepted sub-dialog or a delete refills
    // it.
    Refill();
}

void TkmDBFieldsEditorForm::Refill()
{
    fieldsL_->clear();
    fieldsL_->addItems(data_.FieldNames());
}

void TkmDBFieldsEditorForm::addFields()
{
    // The sub-dialog appends to the dataset itself; the list is reread only if it was accepted.
    TkmDBFieldsListForm list(data_, this);
    if (list.exec() == mrOk)
        Refill();
}

void TkmDBFieldsEditorForm::addLookup()
{
    TkmDBLookupFieldForm lookup(data_, this);
    if (lookup.exec() == mrOk)
        Refill();
}

void TkmDBFieldsEditorForm::deleteSelected()
{
    auto& fields = data_.PersistentFields();
    for (const QListWidgetItem* item : fieldsL_->selectedItems()) {
        const QString name = item->text();
        // Every persistent field whose name matches, ignoring case, is removed, duplicates
        // included. A name with no persistent field behind it removes nothing.
        std::erase_if(fields, [&](const km::PersistentField& f) { return f.Name.compare(name, Qt::CaseInsensitive) == 0; });
    }
    Refill();
}

TkmDBFieldsListForm::TkmDBFieldsListForm(km::DataSet& data, QWidget* parent)
    : TkmModalForm(parent), data_(data), fieldsL_(new QListWidget(this))
{
    setObjectName(QStringLiteral("TkmDBFieldsListForm"));
    setWindowTitle(LoadText(56060));
    fieldsL_->setObjectName(QStringLiteral("FieldsL"));
    fieldsL_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only columns not already among the dataset's fields are offered, compared without case.
    const QStringList present = data_.FieldNames();
    // If reading the definitions throws, the error is shown and the list keeps whatever was added
    // before the throw.
    try {
        for (const km::DataSet::FieldDef& def : data_.FieldDefs())
            if (!present.contains(def.Name, Qt::CaseInsensitive))
                fieldsL_->addItem(def.Name);
    } catch (const std::exception& error) {
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), QString::fromUtf8(error.what()));
    }
    // All offered columns start selected, so pressing OK alone adds them all.
    fieldsL_->selectAll();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fieldsL_);
    layout->addWidget(OkCancelButtons());
}

void TkmDBFieldsListForm::done(int result)
{
    if (result == mrOk) {
        try {
            // The definitions are read once and searched for each selected name. The first match,
            // ignoring case, is copied with its name, type and size, and the inner loop then
            // stops.
            const std::vector<km::DataSet::FieldDef> defs = data_.FieldDefs();
            for (const QListWidgetItem* item : fieldsL_->selectedItems()) {
                for (const km::DataSet::FieldDef& def : defs)
                    if (def.Name.compare(item->text(), Qt::CaseInsensitive) == 0) {
                        km::PersistentField field;
                        field.Name = def.Name;
                        field.DataType = def.DataType;
                        field.Size = def.Size;
                        data_.PersistentFields().push_back(field);
                        break;
                    }
            }
        } catch (const std::exception& error) {
            Interaction().ShowError(LoadText(km::txt::ErrorCaption), QString::fromUtf8(error.what()));
            // Returning without calling the base done keeps the dialog open; any fields appended
            // before the error stay in the dataset.
            return;
        }
    }
    TkmModalForm::done(result);
}

// Entry i matches the caption LoadText(55243 + i) that the constructor adds to the type box, so
// both must keep the same order and count of ten.
const std::uint8_t TkmDBLookupFieldForm::kTypes[10] = {km::ftString,  km::ftSmallint, km::ftInteger, km::ftWord,
                                                      km::ftBoolean, km::ftFloat,    km::ftCurrency, km::ftDate,
                                                      km::ftTime,    km::ftBlob};

TkmDBLookupFieldForm::TkmDBLookupFieldForm(km::DataSet& data, QWidget* parent)
    : TkmModalForm(parent), data_(data), nameE_(new QLineEdit(this)), typeCB_(new QComboBox(this)),
      sizeE_(new QLineEdit(this)), lFieldCB_(new QComboBox(this)), lDatasetCB_(new QComboBox(this)),
      lKeyCB_(new QComboBox(this)), lResultCB_(new QComboBox(this))
{
    setObjectName(QStringLiteral("TkmDBLookupFieldForm"));
    setWindowTitle(LoadText(56070));
    const std::pair<QWidget*, const char*> names[] = {
        {nameE_, "NameE"},       {typeCB_, "TypeCB"},       {sizeE_, "SizeE"},   {lFieldCB_, "lFieldCB"},
        {lDatasetCB_, "lDatasetCB"}, {lKeyCB_, "lKeyCB"}, {lResultCB_, "lResultCB"},
    };
    for (const auto& [widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < 10; ++i)
        typeCB_->addItem(LoadText(55243 + i));
    typeCB_->setCurrentIndex(0);
    for (QComboBox* editable : {lFieldCB_, lKeyCB_, lResultCB_})
        editable->setEditable(true);  // several key fields are written "a;b"
    lFieldCB_->addItems(FieldNamesOf(data_));
    // An index of -1 leaves the box empty instead of showing the first name.
    lFieldCB_->setCurrentIndex(-1);
    lDatasetCB_->addItems(DataSetNames(&data_));
    lDatasetCB_->setCurrentIndex(-1);
    // Connected only after the dataset box is filled, so filling it does not call chooseDataset
    // before the user picks a dataset.
    connect(lDatasetCB_, &QComboBox::currentTextChanged, this, &TkmDBLookupFieldForm::chooseDataset);

    auto* field = new QGroupBox(LoadText(56071), this);
    field->setObjectName(QStringLiteral("GroupBox1"));
    auto* fieldForm = new QFormLayout(field);
    fieldForm->addRow(LoadText(56072), nameE_);
    fieldForm->addRow(LoadText(56073), typeCB_);
    fieldForm->addRow(LoadText(56074), sizeE_);
    auto* lookup = new QGroupBox(LoadText(56075), this);
    lookup->setObjectName(QStringLiteral("GroupBox2"));
    auto* lookupForm = new QFormLayout(lookup);
    lookupForm->addRow(LoadText(56076), lFieldCB_);
    lookupForm->addRow(LoadText(56077), lDatasetCB_);
    lookupForm->addRow(LoadText(56078), lKeyCB_);
    lookupForm->addRow(LoadText(56079), lResultCB_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(field);
    layout->addWidget(lookup);
    layout->addWidget(OkCancelButtons());
    // The width is fixed at 360 pixels, and the height comes from the layout.
    resize(360, sizeHint().height());
    nameE_->setFocus();
}

void TkmDBLookupFieldForm::chooseDataset(const QString& name)
{
    // The name is resolved from the edited dataset's parent. A missing component, or one that is
    // not a DataSet, gives null, and the QPointer also turns null if the chosen dataset is
    // destroyed while the dialog is open.
    lookup_ = qobject_cast<km::DataSet*>(FindComponentByPath(data_.parent(), name));
    // On every change the key and result boxes are emptied, typed text included, and refilled only
    // when a dataset was found.
    for (QComboBox* box : {lKeyCB_, lResultCB_}) {
        box->clear();
        if (lookup_)
            box->addItems(FieldNamesOf(*lookup_));
        box->setCurrentIndex(-1);
        box->clearEditText();
    }
}

void TkmDBLookupFieldForm::accept()
{
    km::PersistentField field;
    // With nothing selected the index is -1, which std::max turns into 0, so the type falls back
    // to the first entry.
    field.DataType = kTypes[std::max(0, typeCB_->currentIndex())];
    if (field.DataType == km::ftString) {
        bool whole = false;
        // Only string fields read the size. Surrounding spaces are trimmed, so " 20 " gives 20.
        // Empty text or "abc" fails the conversion, "-5" fails the sign check, and all of these
        // are refused.
        field.Size = sizeE_->text().trimmed().toInt(&whole);
        if (!whole || field.Size < 0) {
            Interaction().ShowError(LoadText(km::txt::ErrorCaption), LoadText(55346));
            sizeE_->clear();
            sizeE_->setFocus();
            // Returning before done keeps the form open, with the size edit cleared and focused.
            return;
        }
    }
    field.Lookup = true;
    field.LookupDataSet = lookup_;
    // The combo texts are taken as typed, so a key written as "a;b" is passed through unchanged.
    field.KeyFields = lFieldCB_->currentText();
    field.LookupKeyFields = lKeyCB_->currentText();
    field.LookupResultField = lResultCB_->currentText();
    field.Name = nameE_->text();
    data_.PersistentFields().push_back(field);
    done(mrOk);
}
