// The report's preview, the editing of a prepared page in a designer, and
// the change of printer a preview asks for.

#include "app/Report.h"

#include "model/EngineState.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "printer/PrinterModel.h"

#include <QBuffer>

namespace {

TkmPreviewClass& previewClassSlot()
{
    static TkmPreviewClass previewClass;
    return previewClass;
}

}  // namespace

void RegisterPreviewClass(TkmPreviewClass previewClass) { previewClassSlot() = std::move(previewClass); }

const TkmPreviewClass& PreviewClass() { return previewClassSlot(); }

void TkmReport::ShowPrepared()
{
    if (PreparedPages.Count() == 0)
        return;
    QString caption = LoadText(km::txt::PreviewCaption);
    if (!Title.isEmpty())
        caption += QStringLiteral(" - ") + Title;
    if (Preview) {
        Preview->Connect(*this);
        return;
    }
    if (!PreviewClass())
        return;
    // A preview left open before goes first: its pages with it.
    previewWindow_.reset();
    previewWindow_ = PreviewClass()(*this, caption);
}

bool TkmReport::EditPreparedPage(int index)
{
    if (!DesignerClass() || index < 0 || index >= PreparedPages.Count())
        return false;
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    SaveToStream(saved);
    TkmPreparedPage& record = PreparedPages.Pages(index);
    bool modified = false;
    {
        // The prepared page stands alone in the template while it is edited.
        Pages.Clear();
        PreparedPages.ObjectsToPage(index);
        Pages.Add(std::move(record.Page));
        try {
            std::unique_ptr<TkmReportDesigner> designer = DesignerClass()(*this, 0);
            designer->ShowModal();
            modified = designer->Modified();
        } catch (...) {
            Pages.Clear();
            saved.seek(0);
            LoadFromStream(saved);
            throw;
        }
    }
    if (Pages.Count() > 0)
        record.Page = Pages.Take(0);
    Pages.Clear();
    saved.seek(0);
    LoadFromStream(saved);
    if (modified &&
        Interaction().AskYesNo(LoadText(km::txt::Confirm), LoadText(km::txt::SaveChanges) + QLatin1Char('?'))) {
        PreparedPages.PageToObjects(index);
        return true;
    }
    // Not kept: the page is read from its stream again when it is drawn.
    record.Page.reset();
    return true;
}

