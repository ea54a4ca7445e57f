/*
 * Edits a query's parameters in place. Picking a row in the list selects a parameter, and the type
 * box, the two radio buttons and the value line write straight into that parameter and into the
 * query's expression variables. Copies of both are taken when the form opens, and done() puts them
 * back on any result other than mrOk. choose() fills the controls from the current parameter with
 * showing_ set, so the change handlers that fire during that fill leave the parameter alone. An
 * expression can also be inserted from the builder or, when there is none, from a plain input box.
 */
#include "gui/ParamsForm.h"

#include "dialogs/AdoQuery.h"
#include "platform/KmLocale.h"

#include <QDialogButtonBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The type names come from kParamTypeCount consecutive text ids starting here, so item i of the
// type box is type index i.
constexpr int kFirstTypeText = 55270;

}  // namespace

// The query is held by reference and changed directly; the form keeps only the copies it needs to
// undo.
TkmADOParamsForm::TkmADOParamsForm(TkmADOQuery& query, TkmExpressionBuilder builder, QWidget* parent)
    : TkmModalForm(parent), query_(query), builder_(std::move(builder)), savedParams_(query.Query().Params()),
      paramsL_(new QListWidget(this)), typeCB_(new QComboBox(this)), nameE_(new QLineEdit(this)),
      valueRB_(new QRadioButton(LoadText(56113), this)), masterRB_(new QRadioButton(LoadText(56115), this)),
      valueE_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TkmADOParamsForm"));
    setWindowTitle(query.Name + QLatin1Char(' ') + LoadText(55301));
    savedExpressions_.Assign(query.ParamExpressions);
    paramsL_->setObjectName(QStringLiteral("ParamsLB"));
    typeCB_->setObjectName(QStringLiteral("TypeCB"));
    nameE_->setObjectName(QStringLiteral("NameE"));
    nameE_->setReadOnly(true);
    valueRB_->setObjectName(QStringLiteral("ValueRB"));
    masterRB_->setObjectName(QStringLiteral("MasterRB"));
    valueE_->setObjectName(QStringLiteral("ValueE"));
    for (int i = 0; i < kParamTypeCount; ++i)
        typeCB_->addItem(LoadText(kFirstTypeText + i));
    // Rows follow the order of Params(), so a row number is also an index into it, which current()
    // relies on.
    for (const km::QueryParam& p : query.Query().Params())
        paramsL_->addItem(p.Name);

    auto* expression = new QToolButton(this);
    expression->setObjectName(QStringLiteral("ExprB"));
    expression->setText(QStringLiteral("..."));
    expression->setToolTip(LoadText(53575));
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(valueE_);
    valueRow->addWidget(expression);
    auto* group = new QGroupBox(LoadText(56110), this);
    auto* form = new QFormLayout(group);
    form->addRow(LoadText(56112), nameE_);
    form->addRow(LoadText(56111), typeCB_);
    form->addRow(valueRB_);
    form->addRow(valueRow);
    form->addRow(masterRB_);
    auto* top = new QHBoxLayout;
    top->addWidget(paramsL_);
    top->addWidget(group, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(OkCancelButtons());

    connect(paramsL_, &QListWidget::currentRowChanged, this, &TkmADOParamsForm::choose);
    connect(typeCB_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Writes the chosen type straight into the parameter; while choose() is showing a
        // parameter, the change is display only and is ignored.
        if (km::QueryParam* p = current(); p && !showing_)
            p->TypeIndex = index;
    });
    connect(valueRB_, &QRadioButton::toggled, this, [this](bool on) {
        km::QueryParam* p = current();
        if (!p || showing_)
            return;
        // Switching to value mode stores the text already in the line; switching away deletes the
        // parameter's expression variable and empties the line, so a later return to value mode
        // stores an empty text.
        p->ExpressionMode = on;
        if (on) {
            storeExpression();
        } else {
            query_.ParamExpressions.DeleteAt(query_.ParamExpressions.IndexOf(p->Name));
            valueE_->clear();
        }
        valueE_->setEnabled(on);
    });
    // The text is kept as it is typed, so choosing another parameter never
    // loses it.
    connect(valueE_, &QLineEdit::textEdited, this, &TkmADOParamsForm::storeExpression);
    connect(expression, &QToolButton::clicked, this, &TkmADOParamsForm::insertExpression);
    // setCurrentRow fires choose only when the row actually changes, and an empty list keeps row
    // -1, so the explicit call makes sure the controls are filled, or disabled when there are no
    // parameters.
    paramsL_->setCurrentRow(0);
    choose(paramsL_->currentRow());
}

km::QueryParam* TkmADOParamsForm::current()
{
    // Gives nullptr when no row is current (-1) or the row is past the parameters, so every caller
    // checks the result.
    const int row = paramsL_->currentRow();
    auto& params = query_.Query().Params();
    return row >= 0 && row < static_cast<int>(params.size()) ? &params[static_cast<std::size_t>(row)] : nullptr;
}

void TkmADOParamsForm::choose(int row)
{
    Q_UNUSED(row);
    const km::QueryParam* p = current();
    // showing_ stays set until every control is filled, so the signals from these programmatic
    // changes do not write back.
    showing_ = true;
    for (QWidget* w : std::initializer_list<QWidget*>{typeCB_, valueRB_, masterRB_, valueE_})
        w->setEnabled(p != nullptr);
    if (p) {
        nameE_->setText(p->Name);
        // A stored type outside 0..kParamTypeCount-1 is shown as ptString; the parameter keeps its
        // own value until the user picks a type.
        typeCB_->setCurrentIndex(p->TypeIndex >= 0 && p->TypeIndex < kParamTypeCount ? p->TypeIndex : ptString);
        valueRB_->setChecked(p->ExpressionMode);
        masterRB_->setChecked(!p->ExpressionMode);
        // Only a parameter in value mode shows its expression variable; any other shows an empty,
        // disabled line.
        valueE_->setText(p->ExpressionMode ? query_.ParamExpressions.GetVariable(p->Name).toString() : QString());
        valueE_->setEnabled(p->ExpressionMode);
    }
    showing_ = false;
}

void TkmADOParamsForm::storeExpression()
{
    // Does nothing unless the parameter is in value mode, so the master mode never gets an
    // expression variable from here.
    if (km::QueryParam* p = current(); p && p->ExpressionMode)
        query_.ParamExpressions.SetVariable(p->Name, km::Variant(valueE_->text()));
}

void TkmADOParamsForm::insertExpression()
{
    std::optional<QString> text;
    // The builder is used when one was given; otherwise a plain input dialog supplies the text.
    // Either way, text stays empty on cancel.
    if (builder_) {
        text = builder_(this);
    } else {
        bool ok = false;
        const QString typed = QInputDialog::getText(this, LoadText(53575), LoadText(53575), QLineEdit::Normal,
                                                    QString(), &ok);
        if (ok)
            text = typed;
    }
    if (!text)
        return;
    // Checking the value button first puts the parameter in value mode through its toggled
    // handler, so the store below takes effect; the text goes in at the cursor rather than
    // replacing the line.
    valueRB_->setChecked(true);
    valueE_->insert(*text);
    storeExpression();
}

void TkmADOParamsForm::done(int result)
{
    // The last text is stored first; on any result other than mrOk, the saved parameters and
    // expressions then replace it along with every other change.
    storeExpression();
    if (result != mrOk) {
        query_.Query().Params() = savedParams_;
        query_.ParamExpressions.Assign(savedExpressions_);
    }
    TkmModalForm::done(result);
}
