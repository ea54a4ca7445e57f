// The report's preview: the prepared pages shown through the preview
// window the program registers.

#include "app/Report.h"

#include "platform/KmLocale.h"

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
    if (!PreviewClass())
        return;
    // A preview left open before goes first: its pages with it.
    previewWindow_.reset();
    previewWindow_ = PreviewClass()(*this, caption);
}
