#pragma once

#include "platform/Variant.h"

#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <memory>

namespace km::script {

class PostfixProgram;
class ProgramCache;

// Operator codes of the postfix form. "<", "=", ">", "+", "-", "*" and "/"
// stand for themselves; the others are control characters.
namespace opcode {
inline constexpr char16_t GreaterEqual = 1;
inline constexpr char16_t LessEqual = 2;
inline constexpr char16_t NotEqual = 3;
inline constexpr char16_t Or = 4;
inline constexpr char16_t And = 5;
inline constexpr char16_t Int = 6;
inline constexpr char16_t Frac = 7;
inline constexpr char16_t UnaryMinus = 9;
inline constexpr char16_t UnaryPlus = 10;
inline constexpr char16_t Str = 11;
inline constexpr char16_t Not = 12;
inline constexpr char16_t Mod = 13;
inline constexpr char16_t Round = 14;
}  // namespace opcode

// Up to three argument texts of a call, unevaluated and untrimmed; a missing
// argument is the empty text.
using ArgumentTexts = std::array<QString, 3>;

// Evaluates the expressions of a report. An expression is converted once to
// its postfix text (ToPostfix) and that text is evaluated as often as needed
// (EvaluatePostfix). The parser itself knows literals, operators and the
// functions COPY, IF, STRTODATE and STRTOTIME; every name and every other call
// is handed to the two callbacks.
//
// Evaluation is re-entrant: a callback may evaluate another expression on the
// same parser while one is running; the operand stack belongs to the call.
class TkmParser {
public:
    // Asked for the value of a name: plain names arrive upper-cased,
    // bracketed names as written. The value starts out null.
    using ResolveNameEvent = std::function<void(const QString& name, Variant& value)>;
    // Asked for every call that is not built in: the upper-cased name and the
    // argument texts as string values. The result starts out null.
    using CallFunctionEvent = std::function<void(const QString& name, const Variant& p1, const Variant& p2,
                                                 const Variant& p3, Variant& value)>;

    ResolveNameEvent OnResolveName;
    CallFunctionEvent OnCallFunction;

    TkmParser();
    ~TkmParser();
    TkmParser(const TkmParser&) = delete;
    TkmParser& operator=(const TkmParser&) = delete;

    // ToPostfix, then EvaluatePostfix.
    Variant Evaluate(const QString& text);
    static QString ToPostfix(const QString& text);
    Variant EvaluatePostfix(const QString& postfix);

    // Reading helpers shared with the script compiler and the aggregate
    // collector. Positions are 0-based indexes into the text; each helper
    // advances the position it is given.

    // Skips leading control characters and blanks, then reads up to a
    // delimiter (line end, blank, "(", ")", "*", "+", "-", "/", "<", "=",
    // ">", "["), except delimiters inside double quotes. pos is left on the
    // delimiter.
    static QString ReadIdentifier(QStringView text, qsizetype& pos);
    // Reads from the "[" at startPos to its matching "]", ignoring brackets in
    // quotes. endPos is set to the "]" (to the text length when there is
    // none); the result is the text between them. When text[startPos] is not
    // "[" the result is empty and endPos equals startPos.
    static QString ReadBracketedName(QStringView text, qsizetype& startPos, qsizetype& endPos);
    // Reads a single-quoted literal starting at pos, doubled quotes inside;
    // returns it with its quotes and leaves pos just past the closing quote.
    static QString ReadQuotedString(QStringView text, qsizetype& pos);
    // Reads up to three comma-separated arguments from the "(" at pos; pos is
    // left just past the matching ")". Raises an Error naming the call when
    // its parentheses do not close.
    static ArgumentTexts ReadArguments(QStringView text, qsizetype& pos);

private:
    friend class PostfixProgram;
    Variant run(const PostfixProgram& program);
    std::shared_ptr<const PostfixProgram> programForPostfix(const QString& postfix);
    std::shared_ptr<const PostfixProgram> programForInfix(const QString& text);

    // Decoded forms of postfix texts seen before, so that evaluating the
    // same text again does not read it anew. Invisible from outside.
    std::unique_ptr<ProgramCache> postfixCache_;
    std::unique_ptr<ProgramCache> infixCache_;
};

}  // namespace km::script
