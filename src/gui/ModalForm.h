#pragma once

#include "platform/Interaction.h"

#include <QDialog>

class QDialogButtonBox;

// A modal window whose results are the program's: OK gives mrOk, Cancel,
// Escape and the close box give mrCancel.
class TkmModalForm : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    void accept() override { done(mrOk); }
    void reject() override { done(mrCancel); }

protected:
    // The OK (default, "Button1") and Cancel ("Button2") buttons.
    QDialogButtonBox* OkCancelButtons();
};
