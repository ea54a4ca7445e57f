#pragma once

#include "designer/Editors.h"
#include "script/DictionaryLists.h"

#include <optional>

#include <QWidget>

class QListWidget;
class QSplitter;
class TkmReportDocument;

// "插入数据字段": the modeless field list beside the designer. Datasets of
// the dictionary on top, their fields below; a field dragged onto a report
// page becomes a text object showing it.
class TkmInsFieldsForm : public QWidget {
    Q_OBJECT
public:
    TkmInsFieldsForm(QWidget* parent, const TkmReportDocument& report, km::script::TkmDataComponents components);
    ~TkmInsFieldsForm() override;

    // Fills the lists again (after a file was opened or the dictionary
    // edited); the dataset chosen last is chosen again.
    void Refresh();
    // The chosen field's reference: dataset + "." + field in double quotes;
    // empty without a field.
    QString ChosenReference() const;
    QListWidget* Datasets() const { return datasets_; }
    QListWidget* Fields() const { return fields_; }

private:
    const TkmReportDocument& report_;
    km::script::TkmDataComponents components_;
    QSplitter* splitter_ = nullptr;
    QListWidget* datasets_ = nullptr;
    QListWidget* fields_ = nullptr;
};

// "插入字段": a dataset of the dictionary, some of its fields, their
// placement and whether headers and bands come with them.
std::optional<TkmInsertFieldsChoice> ChooseFieldsToInsert(QWidget* parent, const TkmReportDocument& report,
                                                          const km::script::TkmDataComponents& components);
