#pragma once

class QWidget;
class TkmPage;
class TkmReport;
struct TkmDesignerOptions;

// The options dialogs: "页面设置" (paper, bin, margins, columns), "报表设置"
// (printer, two passes, password, document attributes) and "选项" (the
// designer's own options). Every field is read before anything is applied:
// a value that cannot be read is shown next to its field and the dialog
// stays open. Each answers whether it was confirmed.
namespace km::design {

bool EditPageOptions(QWidget* parent, TkmPage& page, TkmDesignerOptions& options);
bool EditReportOptions(QWidget* parent, TkmReport& report);
bool EditDesignerOptions(QWidget* parent, TkmDesignerOptions& options);

}  // namespace km::design
