#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QWidget;
class TkmDesignerForm;
class TkmReportDesigner;
class TkmReportDocument;
struct TkmDesignerOptions;

// What every editor dialog shares: the designer it was opened from, the OK
// and Cancel buttons, its bounds kept per window class.
namespace km::design {

// The designer window the widget belongs to, if any.
TkmDesignerForm* DesignerFormOf(QWidget* widget);
TkmReportDesigner* DesignerOf(QWidget* widget);
// The designer's report, else the report being worked on.
TkmReportDocument* ReportOf(QWidget* widget);
// The designer's options, else a set of defaults that lives for the run.
TkmDesignerOptions& OptionsOf(QWidget* widget);
// The designer's before-change service (an undo entry of kind modify).
void BeforeChange(QWidget* widget);

// OK ("确认") and Cancel ("取消") ending the dialog with mrOk and mrCancel.
QDialogButtonBox* OkCancelButtons(QDialog& dialog);
// The dialog's bounds under "Form/" + its object name.
void RestoreBounds(QWidget& window);
void SaveBounds(const QWidget& window);
// A text of the program without its accelerator mark ("(&D)", "&").
QString PlainText(int identifier);

}  // namespace km::design
