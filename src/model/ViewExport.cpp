// Handing the views of a prepared page to an export.

#include "model/EngineState.h"
#include "model/ExportTarget.h"
#include "model/MemoView.h"
#include "platform/ScopedValue.h"

#include <QPainter>

void TkmView::ExportItem(TkmExportTarget& target) { target.ExportObject(Left, Top, *this); }

void TkmMemoView::ExportItem(TkmExportTarget& target)
{
    TkmView::ExportItem(target);
    if (!target.TakesTextLines())
        return;
    // Painting for an exporter draws nothing; every line goes to the target.
    const km::ScopedValue<bool> exporting(ToExporter, true);
    const km::ScopedValue<const TkmExportTarget*> exportTarget(exportTarget_, &target);
    const km::ScopedValue<decltype(TkmEngineState::TextLineSink)> sink(
        Engine().TextLineSink, [&target](const TkmRect& box, int x, int y, const QString& line, std::uint16_t sides,
                                         TkmView* view) { target.ExportTextLine(box, x, y, line, sides, view); });
    // Nothing is drawn for an exporter: the canvas's state stays as it is.
    Paint(target.ScratchCanvas());
}
