#pragma once

class QDialog;
class QDialogButtonBox;

namespace km::gui {

// The "确认" and "取消" buttons of a dialog, closing it with the modal
// results mrOk and mrCancel.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);

}  // namespace km::gui
