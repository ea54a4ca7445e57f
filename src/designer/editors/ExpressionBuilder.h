#pragma once

#include "script/DictionaryLists.h"

#include <QDialog>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeWidget;
class TkmReportDocument;

// The expression builder and its pickers. Each picker returns its text on
// OK and nothing on Cancel.
namespace km::design {

// "插入数据字段": a dataset of the dictionary's list and one of its fields;
// dataset + "." + field in double quotes, as the lists show them.
std::optional<QString> ChooseField(QWidget* parent, const TkmReportDocument& report,
                                   const km::script::TkmDataComponents& components);
// "变量": a variable of a category, or a system variable (its stored name).
std::optional<QString> ChooseVariable(QWidget* parent, const TkmReportDocument& report);
// "可用函数": a function of a category; with arguments through "函数参数".
std::optional<QString> ChooseFunction(QWidget* parent, const TkmReportDocument& report,
                                      const km::script::TkmDataComponents& components);
// "表达式编辑器" on the text.
std::optional<QString> BuildExpression(QWidget* parent, const TkmReportDocument& report,
                                       const km::script::TkmDataComponents& components, const QString& text);

}  // namespace km::design

class TkmExpressionForm : public QDialog {
    Q_OBJECT
public:
    TkmExpressionForm(QWidget* parent, const TkmReportDocument& report,
                      const km::script::TkmDataComponents& components);
    QPlainTextEdit* Expression() const { return expression_; }

private:
    void insert(const QString& text);

    const TkmReportDocument& report_;
    const km::script::TkmDataComponents& components_;
    QPlainTextEdit* expression_ = nullptr;
};

class TkmFunctionArgsForm : public QDialog {
    Q_OBJECT
public:
    TkmFunctionArgsForm(QWidget* parent, const TkmReportDocument& report,
                        const km::script::TkmDataComponents& components, const QString& name, const QString& callForm);
    QString CallText() const;

private:
    QString name_;
    QLineEdit* boxes_[3] = {};
};
