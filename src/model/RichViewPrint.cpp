// Expanding, measuring, splitting, printing and drawing a rich-text object.

#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/RichView.h"
#include "platform/RichLayout.h"
#include "platform/Rounding.h"
#include "platform/ScopedValue.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

void runScript(const QStringList& script)
{
    if (!script.isEmpty() && Engine().RunObjectScript)
        Engine().RunObjectScript(script);
}

// A box height of less than two pixels holds nothing; it counts as this.
constexpr int kLeastTextHeight = 8;
// Layout heights are compared with this much slack against rounding.
constexpr double kSlack = 1e-6;

}  // namespace

void TkmRichView::ExpandRich()
{
    Engine().CurrentObject = this;
    // The plain text is kept alongside, so each search runs on text and only
    // the replacements go through the document.
    QString text = WorkEdit.text();
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('['), from);
        if (open < 0)
            return;
        const qsizetype close = MatchingBracket(text, open);
        const QString expression = text.mid(open + 1, close - open - 1);
        QString value = FormattedValue(expression, *this);
        value.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        value.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const qsizetype end = std::min(close + 1, text.size());
        WorkEdit.replace(static_cast<int>(open), static_cast<int>(end), value);
        value.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
        text.replace(open, end - open, value);
        from = open + value.size();
    }
}

void TkmRichView::PrepareWorkText()
{
    WorkEdit.copyFrom(RichText);
    if (!(Flags & flTextOnly))
        ExpandRich();
}

void TkmRichView::FormatRange(bool render)
{
    if (!render) {
        const km::RichLayout layout(WorkEdit.document(), Width - 2 * GapX);
        CharEnd = layout.stopPosition(DrawFrom, Height - 2 * GapY);
        return;
    }
    // Laid out in the unscaled box and drawn at the canvas's zoom, so lines
    // break alike at every zoom and on every device.
    const double width = SavedWidth - 2 * SavedGapX;
    const double height = SavedHeight - 2 * SavedGapY;
    const km::RichLayout layout(RichText.document(), width);
    if (!TargetCanvas || Engine().SuppressDrawing || width <= 0 || height <= 0) {
        CharEnd = layout.stopPosition(DrawFrom, height);
        return;
    }
    QPainter& p = *TargetCanvas;
    p.save();
    // The background is the object's; text adds none of its own.
    p.setBackgroundMode(Qt::TransparentMode);
    const QRect box(DrawBox.Left, DrawBox.Top, DrawBox.Right - DrawBox.Left, DrawBox.Bottom - DrawBox.Top);
    p.setClipRect(box, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    p.translate(DrawBox.Left, DrawBox.Top);
    p.scale(ZoomX, ZoomY);
    CharEnd = layout.draw(p, DrawFrom, height);
    p.restore();
}

int TkmRichView::FitHeight()
{
    const km::RichLayout layout(WorkEdit.document(), Width - 2 * GapX);
    int h = layout.heightFrom(DrawFrom);
    if (h < 2)
        h = kLeastTextHeight;
    return 2 * GapY + h;
}

int TkmRichView::MeasureHeight()
{
    CharEnd = CharStart = 0;
    runScript(Script);
    if (!Visible)
        return 0;
    ExpandedText = Memo;
    if (Engine().BeforePrint)
        Engine().BeforePrint(ExpandedText, this);
    PrepareWorkText();
    DrawFrom = 0;
    return FitHeight();
}

int TkmRichView::LeftoverHeight()
{
    PrepareWorkText();
    const km::RichLayout layout(WorkEdit.document(), Width - 2 * GapX);
    const int stop = layout.stopPosition(CharEnd, Height - 2 * GapY);
    // The part that fits takes the text down to the line the next part
    // begins with, the space between paragraphs at the cut included; the
    // rest of the box is carried over. The next part brings its own gaps,
    // and the frame takes no room from the text, so the parts together need
    // no more than the whole text does.
    return Height - static_cast<int>(std::floor(layout.advance(CharEnd, stop) + kSlack));
}

void TkmRichView::PrintTo(km::StreamWriter& stream)
{
    AttachCanvas(TargetCanvas);
    ExpandedText = Memo;
    if (Engine().BeforePrint)
        Engine().BeforePrint(ExpandedText, this);
    runScript(Script);
    if (!Visible) {
        StretchPass = 0;
        return;
    }
    const km::ScopedValue<QString> tag(Tag, Tag);
    if (Tag.contains(QLatin1Char('[')))
        ExpandBrackets(Tag);
    PrepareWorkText();
    if (StretchPass == 2) {
        // The part that fits the box; the next part starts where it stops.
        DrawFrom = CharEnd;
        FormatRange(false);
        WorkEdit.keep(CharStart, CharEnd);
        CharStart = CharEnd;
    }
    ApplyPrintingBandAlign();
    {
        const km::ScopedValue<bool> useWork(UseWorkEdit, true);
        WritePrepared(stream);
    }
    StretchPass = 0;
}

void TkmRichView::Paint(QPainter& canvas)
{
    AttachCanvas(&canvas);
    ScaleToCanvas();
    PaintBackground();
    DrawBox.Left += GapX;
    DrawBox.Top += GapY;
    DrawBox.Right -= GapX;
    DrawBox.Bottom -= GapY;
    DrawFrom = 0;
    if (Width > 0 && Height > 0)
        FormatRange(true);
    PaintFrame();
    RestoreUnscaled();
}
