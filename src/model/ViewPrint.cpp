// Printing views into the prepared page being built.

#include "model/EngineState.h"
#include "model/MemoView.h"
#include "stream/StreamWriter.h"
#include "platform/ScopedValue.h"
#include "stream/TextUtils.h"


#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcHighlight, "km.highlight")

void runScript(const QStringList& script)
{
    if (!script.isEmpty() && Engine().RunObjectScript)
        Engine().RunObjectScript(script);
}

}  // namespace

void TkmView::ApplyPrintingBandAlign()
{
    const auto& band = Engine().PrintingBand;
    if (!band)
        return;
    // Only the band being printed moves the view. Bottom alignment sets Top so the view's lower
    // edge meets the band's: a band at Top 100 with Height 50 and a view 20 high gives Top 130.
    // Width alignment applies only on a cross band.
    if (BandAlign == baBottom)
        Top = band->Top + band->Height - Height;
    else if (BandAlign == baTop)
        Top = band->Top;
    else if (BandAlign == baWidth && band->Cross)
        Width = band->Width;
}

void TkmView::WritePrepared(km::StreamWriter& stream)
{
    stream.WriteByte(ObjKind);
    if (ObjKind == okAddIn)
        stream.WriteString(ClassName());
    // PreparedCopy is set true here, so WriteRecord writes ExpandedText in place of the design
    // fields and the record becomes a prepared one.
    const km::ScopedValue<bool> prepared(PreparedCopy, true);
    WriteRecord(stream);
}

void TkmView::PrintTo(km::StreamWriter& stream)
{
    AttachCanvas(TargetCanvas);
    // The engine's BeforePrint hook may rewrite ExpandedText before the script runs. If the script
    // leaves the view invisible, nothing is written.
    ExpandedText = Memo;
    if (Engine().BeforePrint)
        Engine().BeforePrint(ExpandedText, this);
    runScript(Script);
    if (!Visible)
        return;
    const km::ScopedValue<QString> tag(Tag, Tag);
    // Bracketed expressions in Tag are replaced by their values for the written record.
    if (Tag.contains(QLatin1Char('[')))
        ExpandBrackets(Tag);
    ApplyPrintingBandAlign();
    WritePrepared(stream);
}

// ---------------------------------------------------------------- text objects

TkmMemoView::HighlightScope::HighlightScope(TkmMemoView& memo)
    : memo_(memo), font_(memo.Font), fill_(memo.FillColor)
{
    if (memo.HighlightCondition.trimmed().isEmpty())
        return;
    try {
        if (EvaluateInReport(memo.HighlightCondition).toDouble() == 0)
            return;
    } catch (const std::exception& error) {
        // A broken condition prints the object unhighlighted; said once per object.
        if (!memo.highlightFailureLogged_)
            qCWarning(lcHighlight).noquote() << QStringLiteral("%1: highlight condition \"%2\" cannot be evaluated: %3")
                                                    .arg(memo.Name, memo.HighlightCondition, QString::fromUtf8(error.what()));
        memo.highlightFailureLogged_ = true;
        return;
    }
    memo.Font.setStyleWord(memo.HighlightFontStyle);
    memo.Font.color = memo.HighlightFontColor;
    memo.FillColor = memo.HighlightFillColor;
}

TkmMemoView::HighlightScope::~HighlightScope()
{
    memo_.Font = font_;
    memo_.FillColor = fill_;
}

void TkmMemoView::PrepareText()
{
    ExpandedText = Memo;
    bool supplied = false;
    if (Engine().BeforePrint) {
        Engine().BeforePrint(ExpandedText, this);
        supplied = ExpandedText != Memo;  // the event gave the text itself
    }
    // The brackets are expanded here only when the hook left the text equal to Memo. A hook that
    // hands back Memo unchanged therefore still gets the usual expansion.
    if (!supplied)
        ExpandText();
    // preparedLines_ keeps the text before wrapping. PreparedText joins it lazily, and the reset
    // makes the next call join it again.
    preparedLines_ = ExpandedText;
    preparedText_.reset();
}

const QString& TkmMemoView::PreparedText()
{
    if (!preparedText_)
        preparedText_ = km::JoinLines(preparedLines_);
    return *preparedText_;
}

int TkmMemoView::MeasureHeight()
{
    // StretchPass 1 marks the text as prepared here, so PrintTo does not run the script or prepare
    // the text a second time.
    StretchPass = 1;
    AttachCanvas(nullptr);
    runScript(Script);
    if (!Visible)
        return 0;
    PrepareText();
    // The highlight is in force while the text is scaled and wrapped, so the measured height uses
    // the highlighted font. Its destructor puts Font and FillColor back.
    const HighlightScope highlight(*this);
    ScaleToCanvas();
    int height = 0;
    if (!ExpandedText.isEmpty()) {
        ExpandedText = WrapText();
        height = TextHeight;
        // A suppressed repeat measures 0 high, and PrintTo skips writing it by the same
        // comparison.
        if ((Flags & flSuppress) && PreparedText() == PrevPrintedText)
            height = 0;
    }
    RestoreUnscaled();
    return height;
}

void TkmMemoView::PrintTo(km::StreamWriter& stream)
{
    AttachCanvas(nullptr);
    ClipToBox = true;
    // Pass 0 means MeasureHeight has not run for this print, so the script and the text
    // preparation happen here.
    if (StretchPass == 0) {
        runScript(Script);
        PrepareText();
    }
    if (!Visible) {
        // The pass is reset on every way out, so the next print starts at pass 0.
        StretchPass = 0;
        return;
    }
    const HighlightScope highlight(*this);
    QStringList allLines;
    if (StretchPass == 2) {
        // Print what fits in the box; the rest waits for the next page.
        ScaleToCanvas();
        DrawText();
        allLines = ExpandedText;
        ExpandedText = ExpandedText.mid(0, LinesDrawn);
        const bool endsParagraph = std::any_of(ExpandedText.begin(), ExpandedText.end(),
                                               [](const QString& l) { return l.contains(kParagraphMark); });
        // A paragraph mark is appended when none of the kept lines holds one.
        if (!endsParagraph)
            ExpandedText << QString(kParagraphMark);
        RestoreUnscaled();
    }
    {
        const km::ScopedValue<QString> tag(Tag, Tag);
        const km::ScopedValue<std::uint8_t> align(BandAlign, BandAlign);
        if (Tag.contains(QLatin1Char('['))) {
            // The tag's values are formatted with DisplayFormat 0 rather than the view's own
            // format.
            const km::ScopedValue<std::uint32_t> textFormat(DisplayFormat, 0);
            ExpandBrackets(Tag);
        }
        ApplyPrintingBandAlign();
        // Bottom alignment, and width alignment on a cross band, are already applied to Top and
        // Width, so the written record carries baNone for them.
        if (BandAlign == baBottom || (BandAlign == baWidth && Engine().PrintingBand && Engine().PrintingBand->Cross))
            BandAlign = baNone;
        // Repeats are recognised by the text as evaluated, before wrapping.
        if (!(Flags & flSuppress) || PreparedText() != PrevPrintedText) {
            WritePrepared(stream);
            if (Flags & flSuppress)
                PrevPrintedText = PreparedText();
        }
    }
    if (StretchPass == 2)
        ExpandedText = allLines.mid(LinesDrawn);
    StretchPass = 0;
}
