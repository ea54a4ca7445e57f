#pragma once

#include <QString>

// Text helpers of the standard functions. Lengths and positions count
// characters, so a character outside the basic plane is never split.
namespace km::script::text {

int Length(const QString& text);
// 1-based character position of sub in text; 0 when absent.
int Pos(const QString& sub, const QString& text);
// All lower case, then the first character upper case.
QString NameCase(const QString& text);
// Without leading and trailing blanks and control characters.
QString Trim(const QString& text);
// Formats text with an edit mask whose literal characters are not part of
// the text: each mask character that takes input takes the next character
// of the text; the fill character stands in once the text runs out.
QString FormatMaskText(const QString& mask, const QString& text);

}  // namespace km::script::text
