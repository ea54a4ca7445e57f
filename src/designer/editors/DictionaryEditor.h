#pragma once

#include "script/DictionaryEditing.h"
#include "script/DictionaryLists.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TkmReportDocument;

// "数据字典": variables with their categories and values, aliases of
// datasets and fields with excluded fields, and the band data sources with
// their aliases. The dialog works on copies of the three lists; only OK
// hands them to the dictionary.
class TkmDictForm : public QDialog {
    Q_OBJECT
public:
    TkmDictForm(QWidget* parent, TkmReportDocument& report, const km::script::TkmDataComponents& components);

    km::script::TkmDictionaryEditing& Editing() { return editing_; }
    QTreeWidget* VariableTree() const { return variables_; }
    // Tab "变量": the buttons' work.
    void NewCategory();
    void NewVariable();
    void DeleteSelected();
    void EditList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* variablesTab();
    QWidget* aliasesTab();
    QWidget* sourcesTab();
    void rebuildVariables(int select);
    int selectedIndex() const;
    void renamed(QTreeWidgetItem* item);
    void showValue();
    void storeValue(const QString& value);
    void fillValueList();
    void rebuildAliases();
    void rebuildSources();
    void showAlias();
    void storeAlias();
    km::script::TkmDictionaryLists lists() const;

    TkmReportDocument& report_;
    const km::script::TkmDataComponents& components_;
    km::script::TkmDictionaryEditing editing_;
    QStringList disabled_;
    bool filling_ = false;

    QTreeWidget* variables_ = nullptr;
    QComboBox* valueSets_ = nullptr;
    QListWidget* valueList_ = nullptr;
    QCheckBox* isExpression_ = nullptr;
    QLineEdit* expression_ = nullptr;

    QListWidget* allDatasets_ = nullptr;
    QTreeWidget* aliasTree_ = nullptr;
    QLineEdit* alias_ = nullptr;
    QCheckBox* exclude_ = nullptr;

    QListWidget* allSources_ = nullptr;
    QTreeWidget* sourceTree_ = nullptr;
    QLineEdit* sourceAlias_ = nullptr;
};
