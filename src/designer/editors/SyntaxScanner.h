#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

namespace km::design {

// The languages the code editor colours.
enum class TkmSyntaxLanguage { Script = 0, Sql = 1, None = 2 };

// What a character of the text is, as the scanner marks it.
enum TkmSyntaxCode : char { scPlain = 0, scComment = 2, scKeyword = 3, scString = 4 };

// The comma-separated keyword list of a language (empty for None).
QString SyntaxKeywords(TkmSyntaxLanguage language);

// One code per character of the text (lines separated by "\n"). Control
// characters read plain, but a line break inside a comment that runs on is
// marked as comment, so that the mark tells where the next line starts.
QByteArray ScanSyntax(const QString& text, TkmSyntaxLanguage language);

// The look of a code: colour (invalid = the window text colour), bold,
// italic.
struct TkmSyntaxStyle {
    QColor Color;
    bool Bold = false;
    bool Italic = false;
};
TkmSyntaxStyle SyntaxStyle(TkmSyntaxCode code);

}  // namespace km::design
