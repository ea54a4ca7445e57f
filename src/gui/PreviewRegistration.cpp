/*
 * Registers a factory that shows a report's prepared pages in TkmPreviewForm. A modal preview runs
 * on the stack until it closes, and the factory then returns null. Any other preview is created on
 * the heap and handed back inside OpenPreview, whose QPointer becomes null once the window deletes
 * itself on close. Deleting the wrapper then frees only a window that is still open.
 */
#include "gui/PreviewRegistration.h"

#include "app/Report.h"
#include "gui/PreviewForm.h"

#include <QPointer>

namespace {

// A preview window left open: closing it frees it; otherwise it goes with
// its report.
class OpenPreview : public TkmPreviewWindow {
public:
    explicit OpenPreview(TkmPreviewForm* form) : form_(form) {}
    // Deleting a null pointer does nothing, so a window the user has already closed is not freed
    // twice.
    ~OpenPreview() override { delete form_.data(); }
    OpenPreview(const OpenPreview&) = delete;
    OpenPreview& operator=(const OpenPreview&) = delete;

private:
    QPointer<TkmPreviewForm> form_;
};

}  // namespace

void RegisterPreviewWindow()
{
    RegisterPreviewClass([](TkmReport& report, const QString& caption) -> std::unique_ptr<TkmPreviewWindow> {
        if (report.ModalPreview) {
            // ShowReport blocks in exec() here, so the form on the stack outlives the whole
            // preview.
            TkmPreviewForm form(report);
            form.ShowReport(caption);
            return nullptr;
        }
        auto* form = new TkmPreviewForm(report);
        form->ShowReport(caption);
        return std::make_unique<OpenPreview>(form);
    });
}
