#include "gui/SqlHighlighter.h"

#include <QSet>

namespace {

// The block state of a line that ends inside a "/* */" comment.
constexpr int kInComment = 1;

bool IsKeyword(const QString& word)
{
    // Built once on first call; the lookup ignores case, so "select" and "Select" both match.
    static const QSet<QString> words = {
        "ADD",      "ALL",     "ALTER",   "AND",     "ANY",      "AS",       "ASC",       "AVG",     "BETWEEN",
        "BY",       "CASE",    "CAST",    "COUNT",   "CREATE",   "CROSS",    "DELETE",    "DESC",    "DISTINCT",
        "DROP",     "ELSE",    "END",     "EXISTS",  "FROM",     "FULL",     "GROUP",     "HAVING",  "IN",
        "INNER",    "INSERT",  "INTO",    "IS",      "JOIN",     "LEFT",     "LIKE",      "LIMIT",   "MAX",
        "MIN",      "NOT",     "NULL",    "OFFSET",  "ON",       "OR",       "ORDER",     "OUTER",   "RIGHT",
        "ROUND",    "SELECT",  "SET",     "SUM",     "TABLE",    "THEN",     "TOP",       "UNION",   "UPDATE",
        "VALUES",   "VIEW",    "WHEN",    "WHERE",   "WITH",     "COALESCE", "UPPER",     "LOWER",   "SUBSTRING",
    };
    return words.contains(word.toUpper());
}

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

}  // namespace

TkmSqlHighlighter::TkmSqlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
{
    keyword_.setForeground(QColor(0, 0, 128));
    keyword_.setFontWeight(QFont::Bold);
    text_.setForeground(QColor(0, 128, 0));
    number_.setForeground(QColor(128, 0, 128));
    parameter_.setForeground(QColor(128, 0, 0));
    comment_.setForeground(QColor(128, 128, 128));
    comment_.setFontItalic(true);
}

void TkmSqlHighlighter::highlightBlock(const QString& text)
{
    // Reset first, so a line keeps kInComment only when it ends inside a comment.
    setCurrentBlockState(0);
    const qsizetype n = text.size();
    qsizetype i = 0;
    if (previousBlockState() == kInComment) {
        const qsizetype end = text.indexOf(QStringLiteral("*/"));
        if (end < 0) {
            setFormat(0, static_cast<int>(n), comment_);
            setCurrentBlockState(kInComment);
            return;
        }
        setFormat(0, static_cast<int>(end + 2), comment_);
        i = end + 2;
    }
    while (i < n) {
        const QChar c = text.at(i);
        const qsizetype start = i;
        // A "--" colours the rest of the line, and whatever follows it is not scanned.
        if (c == QLatin1Char('-') && text.mid(i, 2) == QLatin1String("--")) {
            setFormat(static_cast<int>(i), static_cast<int>(n - i), comment_);
            return;
        }
        if (c == QLatin1Char('/') && text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) {
                setFormat(static_cast<int>(i), static_cast<int>(n - i), comment_);
                setCurrentBlockState(kInComment);
                return;
            }
            i = end + 2;
            setFormat(static_cast<int>(start), static_cast<int>(i - start), comment_);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote is part of the text; an unclosed one runs to
            // the end of the line.
            ++i;
            while (i < n) {
                if (text.at(i) == c) {
                    if (i + 1 < n && text.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            // Only single-quoted texts are coloured; a double-quoted name is just skipped, so a
            // key word inside it stays plain.
            if (c == QLatin1Char('\''))
                setFormat(static_cast<int>(start), static_cast<int>(i - start), text_);
        } else if (c == QLatin1Char(':') && i + 1 < n && IsWordChar(text.at(i + 1))
                   && (i == 0 || text.at(i - 1) != QLatin1Char(':'))) {
            // Reached for a ':' that is followed by a word character and not preceded by another
            // ':'. In "x::int" neither colon starts a parameter, while ":id" is coloured over
            // three characters.
            ++i;
            while (i < n && IsWordChar(text.at(i)))
                ++i;
            setFormat(static_cast<int>(start), static_cast<int>(i - start), parameter_);
        } else if (IsWordChar(c)) {
            // A run that starts with a digit may hold dots, so "3.14" is one number; a run that
            // starts with a letter is coloured only if it is a key word.
            while (i < n && (IsWordChar(text.at(i)) || (c.isDigit() && text.at(i) == QLatin1Char('.'))))
                ++i;
            const QString word = text.mid(start, i - start);
            if (c.isDigit())
                setFormat(static_cast<int>(start), static_cast<int>(i - start), number_);
            else if (IsKeyword(word))
                setFormat(static_cast<int>(start), static_cast<int>(i - start), keyword_);
        } else {
            // Any other character is passed over one at a time.
            ++i;
        }
    }
}
