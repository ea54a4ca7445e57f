/*
 * Builds a find dialog with a text box, a case-sensitivity check box, and a choice of starting
 * from the first page or from the current page. After the dialog closes, the caller reads the
 * answers back through Text, CaseSensitive and FromFirstPage. SetText fills in an earlier search
 * before the dialog is shown. Every time the dialog appears, the text box gets focus with its text
 * selected, so typing replaces the previous search.
 */
#include "gui/PreviewSearchForm.h"

#include "gui/DialogButtons.h"
#include "gui/PreviewTexts.h"
#include "platform/KmLocale.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tx = km::txt::preview;

TkmPreviewSearchForm::TkmPreviewSearchForm(QWidget* parent)
    : QDialog(parent), edit1_(new QLineEdit(this)), cb1_(new QCheckBox(LoadText(tx::FindCaseSensitive), this)),
      rb1_(new QRadioButton(LoadText(tx::FindFromFirst), this)), rb2_(new QRadioButton(LoadText(tx::FindFromCurrent), this))
{
    setObjectName(QStringLiteral("TkmPreviewSearchForm"));
    setWindowTitle(LoadText(tx::FindCaption));
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setMinimumWidth(260);
    cb1_->setObjectName(QStringLiteral("CB1"));
    rb1_->setObjectName(QStringLiteral("RB1"));
    rb2_->setObjectName(QStringLiteral("RB2"));
    // Searching from the first page is the default, and the two radio buttons exclude each other
    // because they share a parent.
    rb1_->setChecked(true);

    auto* label1 = new QLabel(LoadText(tx::FindTextLabel), this);
    label1->setObjectName(QStringLiteral("Label1"));
    // The buddy makes the label's mnemonic move focus to the text box.
    label1->setBuddy(edit1_);
    auto* options = new QGroupBox(LoadText(tx::FindOptions), this);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(cb1_);
    auto* origin = new QGroupBox(LoadText(tx::FindOrigin), this);
    auto* originLayout = new QVBoxLayout(origin);
    originLayout->addWidget(rb1_);
    originLayout->addWidget(rb2_);
    auto* groups = new QHBoxLayout;
    groups->addWidget(options);
    groups->addWidget(origin);

    // The OK and Cancel buttons come from a shared helper, and are added at the bottom of the
    // dialog's layout.
    QDialogButtonBox* buttons = km::gui::OkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(label1);
    textRow->addWidget(edit1_, 1);
    layout->addLayout(textRow);
    layout->addLayout(groups);
    layout->addWidget(buttons);
}

QString TkmPreviewSearchForm::Text() const { return edit1_->text(); }

void TkmPreviewSearchForm::SetText(const QString& text) { edit1_->setText(text); }

bool TkmPreviewSearchForm::CaseSensitive() const { return cb1_->isChecked(); }

bool TkmPreviewSearchForm::FromFirstPage() const { return rb1_->isChecked(); }

// Focus and selection are set after the base show handling, and again on each showing, so a reused
// dialog also starts with its old text selected.
void TkmPreviewSearchForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    edit1_->setFocus();
    edit1_->selectAll();
}
