/*
 * Builds the OK and Cancel button row for a dialog, parented to that dialog, with OK as the
 * default button so Enter accepts it.
 */
#include "gui/DialogButtons.h"

#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace km::gui {

QDialogButtonBox* OkCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(LoadText(km::txt::Ok), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(LoadText(km::txt::Cancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Button2"));
    // Closing through done with mrOk or mrCancel, not accept or reject, makes the dialog's exec()
    // return the program's own modal result codes.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog] { dialog->done(mrOk); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, [dialog] { dialog->done(mrCancel); });
    return buttons;
}

}  // namespace km::gui
