/*
 * Asks for a password in a masked line edit. OK and Cancel end the dialog with mrOk or mrCancel,
 * and Password() returns whatever was typed, whichever button closed it.
 */
#include "gui/PasswordForm.h"

#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TkmPasswForm::TkmPasswForm(QWidget* parent, const QString& prompt)
    : QDialog(parent), l1_(new QLabel(this)), e1_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TkmPasswForm"));
    setWindowTitle(LoadText(km::txt::PasswordCaption));
    l1_->setObjectName(QStringLiteral("L1"));
    // An empty prompt falls back to the standard password prompt text.
    l1_->setText(prompt.isEmpty() ? LoadText(km::txt::PasswordPrompt) : prompt);
    e1_->setObjectName(QStringLiteral("E1"));
    e1_->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(LoadText(km::txt::Ok), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(LoadText(km::txt::Cancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(mrOk); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(mrCancel); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(l1_);
    layout->addWidget(e1_);
    layout->addWidget(buttons);
    // The edit takes the focus so typing starts there and Enter presses the default OK button.
    e1_->setFocus();
}

QString TkmPasswForm::Password() const { return e1_->text(); }
