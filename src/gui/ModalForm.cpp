/*
 * Builds the OK and Cancel row for a modal form, wiring OK to accept and Cancel to reject so they
 * end the form with mrOk and mrCancel.
 */
#include "gui/ModalForm.h"

#include "platform/KmLocale.h"

#include <QDialogButtonBox>
#include <QPushButton>

QDialogButtonBox* TkmModalForm::OkCancelButtons()
{
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(LoadText(km::txt::Ok), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Button1"));
    // As the default button, OK is the one Enter presses in the form.
    ok->setDefault(true);
    buttons->addButton(LoadText(km::txt::Cancel), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("Button2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TkmModalForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TkmModalForm::reject);
    return buttons;
}
