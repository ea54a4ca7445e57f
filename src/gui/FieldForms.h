#pragma once

#include "gui/ModalForm.h"

#include <QPointer>

class QComboBox;
class QLineEdit;
class QListWidget;
namespace km {
class DataSet;
}

// The persistent fields of a table or query: add fields from the database,
// add lookup fields, select all, delete.
class TkmDBFieldsEditorForm : public TkmModalForm {
    Q_OBJECT
public:
    TkmDBFieldsEditorForm(km::DataSet& data, const QString& name, QWidget* parent = nullptr);

    // The list shows the dataset's fields as they are now.
    void Refill();

private:
    void addFields();
    void addLookup();
    void deleteSelected();

    km::DataSet& data_;
    QListWidget* fieldsL_;
};

// The columns of the database that are not yet fields of the dataset, all
// chosen; on OK a field is made for each chosen one.
class TkmDBFieldsListForm : public TkmModalForm {
    Q_OBJECT
public:
    explicit TkmDBFieldsListForm(km::DataSet& data, QWidget* parent = nullptr);

    void done(int result) override;

private:
    km::DataSet& data_;
    QListWidget* fieldsL_;
};

// A new lookup field: a value of another dataset of the page, found by key.
class TkmDBLookupFieldForm : public TkmModalForm {
    Q_OBJECT
public:
    explicit TkmDBLookupFieldForm(km::DataSet& data, QWidget* parent = nullptr);

    // OK: the field is made and attached; a string field whose size is no
    // whole number is refused and the window stays open.
    void accept() override;

    // The field types offered, in list order, as stored type ordinals.
    static const std::uint8_t kTypes[10];

private:
    void chooseDataset(const QString& name);

    km::DataSet& data_;
    QPointer<km::DataSet> lookup_;
    QLineEdit* nameE_;
    QComboBox* typeCB_;
    QLineEdit* sizeE_;
    QComboBox* lFieldCB_;
    QComboBox* lDatasetCB_;
    QComboBox* lKeyCB_;
    QComboBox* lResultCB_;
};
