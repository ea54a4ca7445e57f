/*
 * Collects, in reading order, the texts of calls to the functions in the match list found in an
 * expression. It descends into call arguments, bracketed names and the expression texts of
 * variables it meets. expanding_ holds the upper-cased names of variables currently being
 * expanded, so a cycle between variables stops instead of recursing without end.
 */
#include "script/FunctionSplitter.h"

#include "script/Parser.h"
#include "script/Variables.h"

namespace km::script {

TkmFunctionSplitter::TkmFunctionSplitter(const QStringList& matchList, const TkmVariables& variables,
                                         QStringList& output)
    : matchList_(matchList), variables_(variables), output_(output)
{
}

bool TkmFunctionSplitter::isMatch(const QString& name) const
{
    return matchList_.contains(name, Qt::CaseInsensitive);
}

void TkmFunctionSplitter::collectVariable(int index)
{
    const QString key = variables_.GetNameAt(index).toUpper();
    if (expanding_.contains(key))
        return;
    expanding_.insert(key);
    CollectCalls(variables_.GetValueAt(index).toString());
    expanding_.remove(key);
}

void TkmFunctionSplitter::CollectCalls(const QString& source)
{
    const QString text = source.trimmed();
    // A text starting with a quote is skipped entirely.
    if (text.isEmpty() || text.startsWith(QLatin1Char('\'')))
        return;
    const QStringView view(text);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] == QLatin1Char('[')) {
            qsizetype start = i;
            qsizetype end = i;
            // A bracketed name that is a variable is expanded; anything else is split as an
            // expression of its own.
            const QString name = TkmParser::ReadBracketedName(view, start, end);
            const int index = variables_.IndexOf(name);
            if (index >= 0)
                collectVariable(index);
            else
                CollectCalls(name);
            i = end + 1;
            continue;
        }
        const qsizetype start = i;
        const QString ident = TkmParser::ReadIdentifier(view, i);
        if (i < n && text[i] == QLatin1Char('(')) {
            const ArgumentTexts args = TkmParser::ReadArguments(view, i);
            for (const QString& arg : args)
                CollectCalls(arg);
            // Arguments are split before the call itself is matched, so nested calls are output
            // first. The call text runs from the identifier to where ReadArguments left i.
            if (isMatch(ident))
                output_.append(text.mid(start, i - start));
        } else if (const int index = variables_.IndexOf(ident); index >= 0) {
            collectVariable(index);
        } else if (i < n && QStringView(u" \r*+-/<=>").contains(text[i])) {
            ++i;
        } else if (ident.isEmpty()) {
            // A character that starts no identifier and is no operator stops the scan, and the
            // rest of the text is ignored.
            break;
        }
    }
}

}  // namespace km::script
