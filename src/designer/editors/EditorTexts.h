#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// What the editors compute from what the user typed or chose, without
// windows.
namespace km::design {

// A name from a picker: kept as it is when made only of ".", digits,
// letters A to Z and "_" (upper-cased), else wrapped in "[" and "]".
QString WrapName(const QString& name);
// The insert-expression service's result: the text in brackets, unless it
// is already one bracketed expression.
QString BracketExpression(const QString& text);
// A function's description: the call form (before the first "/") and the
// explanation.
struct TkmFunctionHelp {
    QString CallForm;
    QString Explanation;
};
TkmFunctionHelp SplitFunctionDescription(const QString& description);
// How many argument boxes the call form offers (0 without "(", else 1 plus
// one per ",", at most 3).
int ArgumentCount(const QString& callForm);
// name + "(" + first + (", " + second) + (", " + third) + ")", empty
// arguments left out.
QString FunctionCall(const QString& name, const QString& first, const QString& second, const QString& third);
// A field reference: dataset + "." + field in double quotes.
QString FieldReference(const QString& dataset, const QString& field);
// Splits a value at its last "." into dataset and field (quotes removed);
// nothing without a dot.
std::optional<std::pair<QString, QString>> SplitValueReference(const QString& value);

// A script that is empty or only "begin" and "end" counts as none.
bool IsEmptyScript(const QStringList& lines);
// The lines an empty script is shown as.
QStringList EmptyScriptLines();
// "Line L/C: message" → line and column (from 1); nothing when the text
// has no such position.
std::optional<std::pair<int, int>> ErrorPosition(const QString& error);

// The display-format word: category << 24 | type << 16 | digits << 8 |
// separator code. Digits that cannot be read count 0; an empty separator is
// ",".
std::uint32_t FormatWord(int category, int type, const QString& digits, const QString& separator);
// The format types of a category (texts 55150 + 5 * category + i, the
// missing ones skipped) with their type numbers.
QList<std::pair<int, QString>> FormatTypes(int category);

// Band data-source texts. A text starting with a digit 1 to 9 is a record
// count.
bool IsRecordCount(const QString& text);
// The data source of a band in a cross band's text ("Band1=Source;...").
// A band not mentioned reads "0" when the text holds a ";", else the whole
// text.
QString CrossBandSource(const QString& text, const QString& band);
// The text of the bands with their sources, in order.
QString CrossBandText(const QList<std::pair<QString, QString>>& sources);

}  // namespace km::design
