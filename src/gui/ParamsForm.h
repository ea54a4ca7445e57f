#pragma once

#include "data/SqlDataSets.h"
#include "gui/ModalForm.h"
#include "script/Variables.h"

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class TkmADOQuery;

// Builds an expression for a parameter's value (the designer's expression
// builder); nothing when cancelled.
using TkmExpressionBuilder = std::function<std::optional<QString>(QWidget* parent)>;

// The parameters of a query: each one's type and whether its value is an
// expression or comes from the master dataset. Cancel puts everything back.
class TkmADOParamsForm : public TkmModalForm {
    Q_OBJECT
public:
    TkmADOParamsForm(TkmADOQuery& query, TkmExpressionBuilder builder, QWidget* parent = nullptr);

    void done(int result) override;

private:
    void choose(int row);
    km::QueryParam* current();
    void storeExpression();
    void insertExpression();

    TkmADOQuery& query_;
    TkmExpressionBuilder builder_;
    std::vector<km::QueryParam> savedParams_;
    km::script::TkmVariables savedExpressions_;
    QListWidget* paramsL_;
    QComboBox* typeCB_;
    QLineEdit* nameE_;
    QRadioButton* valueRB_;
    QRadioButton* masterRB_;
    QLineEdit* valueE_;
    bool showing_ = false;
};
