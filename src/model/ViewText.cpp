// Replacing bracketed expressions in a view's texts by their formatted values.

#include "model/DisplayFormat.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "stream/TextUtils.h"

namespace {

const km::ValueFormatter& formatter()
{
    // Built once, on first use, and shared by every expansion.
    static const km::ValueFormatter instance;
    return instance;
}

}  // namespace

qsizetype MatchingBracket(const QString& text, qsizetype open)
{
    int depth = 0;
    bool inDouble = false;
    bool inSingle = false;
    // Scanning starts at the opening bracket itself, so depth reaches 1 there. Brackets inside
    // single or double quotes do not count: in "[a']'b]" the match is the last character. Without
    // a match, the text's length is returned.
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"') && !inSingle)
            inDouble = !inDouble;
        else if (c == QLatin1Char('\'') && !inDouble)
            inSingle = !inSingle;
        else if (!inDouble && !inSingle) {
            if (c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char(']') && --depth == 0)
                return i;
        }
    }
    return text.size();
}

QString FormattedValue(const QString& bracketText, const TkmView& view)
{
    const km::InlineFormat parsed =
        km::splitInlineFormat(bracketText, km::FormatSpec{km::DisplayFormat(view.DisplayFormat), view.DisplayFormatText});
    km::Variant value = EvaluateInReport(parsed.expression);
    const TkmView* current = Engine().CurrentObject;
    // Zeros are hidden by the flag of the engine's current object when that object is a memo, not
    // by the flag of the view passed in.
    if (current && current->ObjKind == okMemo && (current->Flags & flHideZeros))
        value = km::hideZero(value);
    // While aggregates are collected, the raw value is returned unformatted.
    if (Engine().CollectingAggregates)
        return value.toString();
    return formatter().format(value, parsed.spec);
}

void TkmView::ExpandBrackets(QString& text) const
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('['), from);
        if (open < 0)
            return;
        const qsizetype close = MatchingBracket(text, open);
        const QString expression = text.mid(open + 1, close - open - 1);
        const QString value = FormattedValue(expression, *this);
        // An unmatched bracket gives close equal to the length, so the replacement runs to the end
        // of the text.
        if (open == 0 && close == text.size() - 1)
            text = value;  // the whole text is one bracket
        else
            text.replace(open, std::min(close, text.size() - 1) - open + 1, value);
        // Scanning resumes after the inserted value, so a value that contains '[' is never
        // expanded again.
        from = open + value.size();
    }
}

void TkmMemoView::ExpandText()
{
    ExpandedText.clear();
    for (const QString& line : std::as_const(Memo)) {
        // Empty lines stay as empty lines, but a line whose expansion is empty is dropped. A value
        // holding line breaks becomes several lines.
        if (line.isEmpty()) {
            ExpandedText << QString();
            continue;
        }
        QString expanded = line;
        if (!(Flags & flTextOnly))
            ExpandBrackets(expanded);
        if (expanded.contains(QLatin1Char('\r')) || expanded.contains(QLatin1Char('\n')))
            ExpandedText << km::SplitLines(expanded);
        else if (!expanded.isEmpty())
            ExpandedText << expanded;
    }
}
