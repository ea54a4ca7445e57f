#pragma once

#include <QString>

namespace km::script::compiled {

// The kinds of compiled script lines, by their first character; any other
// first character starts an assignment ("name postfix").
inline constexpr char16_t kJumpIfZero = 1;  // target (2 chars, low byte first), then a condition
inline constexpr char16_t kJump = 2;        // target (2 chars, low byte first)
inline constexpr char16_t kEvaluate = 3;    // an expression whose value is dropped

// Lines are numbered 0..kMaxLines-1, so the largest target always lies past
// the end of a script and ends its run.
inline constexpr int kMaxLines = 0xFFFF;
inline constexpr int kEndOfScript = 0xFFFF;

inline QString targetChars(int target)
{
    return QString(QChar(char16_t(target & 0xFF))) + QChar(char16_t((target >> 8) & 0xFF));
}

// The target of a jump line; the end of the script when it has none.
inline int targetOf(const QString& line)
{
    if (line.size() < 3)
        return kEndOfScript;
    return (line[1].unicode() & 0xFF) | ((line[2].unicode() & 0xFF) << 8);
}

inline void setTarget(QString& line, int target)
{
    if (line.size() < 3)
        line.resize(3);
    line[1] = QChar(char16_t(target & 0xFF));
    line[2] = QChar(char16_t((target >> 8) & 0xFF));
}

}  // namespace km::script::compiled
