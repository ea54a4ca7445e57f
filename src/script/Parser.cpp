/*
 * Evaluates expressions by turning each distinct text once into a PostfixProgram and then running
 * its steps over an operand array local to the call. Two caches hold the programs: one keyed by
 * the infix text for Evaluate, and one keyed by the postfix text for EvaluatePostfix. The built-in
 * COPY, IF, STRTODATE and STRTOTIME evaluate their argument texts through Evaluate on the same
 * parser, so a run may start nested runs. Names and other calls go to OnResolveName and
 * OnCallFunction. In the operator helpers, comparisons and NOT give 1 or 0, AND multiplies, and
 * division by zero gives 0.
 */
#include "script/Parser.h"

#include "platform/Error.h"
#include "platform/Locale.h"
#include "platform/Rounding.h"
#include "script/PostfixProgram.h"
#include "script/ProgramCache.h"

#include <cmath>

namespace km::script {

namespace {

using Step = PostfixProgram::Step;
using Kind = PostfixProgram::Kind;

// A float within 1e-10 of a whole number counts as that number.
double snapToWhole(double x)
{
    // Example: 2.99999999999 rounds to 3 and differs by less than 1e-10, so 3 is returned; 2.9
    // stays 2.9.
    const double r = roundHalfEven(x);
    return std::fabs(x - r) < 1e-10 ? r : x;
}

Variant flag(bool b) { return Variant(b ? 1 : 0); }

Variant binary(char16_t code, const Variant& v, const Variant& t)
{
    switch (code) {
    case u'+': return v + t;
    case u'-': return v - t;
    case u'*':
    // AND is a product, so with 1/0 operands it gives 1 only when both are 1; with other numbers
    // the plain product is the result.
    case opcode::And: return v * t;
    case opcode::Or: return v.logicalOr(t);
    case opcode::Mod: return v.modulo(t);
    // A zero divisor gives 0 instead of raising an error.
    case u'/': return t.equals(Variant(0)) ? Variant(0) : v.divide(t);
    case u'>': return flag(v.compare(t) > 0);
    case u'<': return flag(v.compare(t) < 0);
    case u'=': return flag(v.compare(t) == 0);
    case opcode::NotEqual: return flag(v.compare(t) != 0);
    case opcode::GreaterEqual: return flag(v.compare(t) >= 0);
    case opcode::LessEqual: return flag(v.compare(t) <= 0);
    }
    // An unknown code leaves the left operand as the result.
    return v;
}

Variant unary(char16_t code, const Variant& t)
{
    switch (code) {
    case opcode::Not: return flag(t.equals(Variant(0)));
    case opcode::UnaryMinus: return t.negate();
    case opcode::Int: {
        const double x = t.toDouble();
        const double r = roundHalfEven(x);
        // Near-whole values snap before truncation, so 2.99999999999 gives 3 where truncation
        // alone would give 2; -2.7 gives -2.
        return Variant(std::fabs(x - r) < 1e-10 ? r : std::trunc(x));
    }
    case opcode::Frac: {
        const double x = snapToWhole(t.toDouble());
        // The fraction keeps the sign of x: 3.25 gives 0.25 and -3.25 gives -0.25.
        return Variant(x - std::trunc(x));
    }
    case opcode::Round: return Variant(Variant(t.toDouble()).toInt());
    // A null operand becomes the empty string.
    case opcode::Str: return Variant(t.isNull() ? QString() : t.toString());
    }
    return t;
}

int textToInteger(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Surrounding blanks are allowed; anything that is not a whole number, the empty text
    // included, raises a ConversionError.
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

// The substring from a 1-based position, as the COPY function gives it.
QString copyText(const QString& s, int from, int count)
{
    from = std::max(from, 1);
    // Example: copyText("abcdef", 2, 3) is "bcd"; a start below 1 counts as 1, and a start past
    // the end or a count of 0 or less gives the empty text.
    if (count <= 0 || from > s.size())
        return QString();
    return s.mid(from - 1, count);
}

}  // namespace

TkmParser::TkmParser() : postfixCache_(std::make_unique<ProgramCache>()), infixCache_(std::make_unique<ProgramCache>())
{
}

TkmParser::~TkmParser() = default;

std::shared_ptr<const PostfixProgram> TkmParser::programForPostfix(const QString& postfix)
{
    if (auto program = postfixCache_->find(postfix))
        return program;
    // Errors found while reading are stored in the program as a Fail step, so they are raised by
    // each run, not here.
    auto program = std::make_shared<const PostfixProgram>(PostfixProgram::read(postfix));
    postfixCache_->insert(postfix, program);
    return program;
}

std::shared_ptr<const PostfixProgram> TkmParser::programForInfix(const QString& text)
{
    if (auto program = infixCache_->find(text))
        return program;
    // Keyed by the infix text, so a repeated Evaluate skips both conversion and reading.
    auto program = std::make_shared<const PostfixProgram>(PostfixProgram::read(ToPostfix(text)));
    infixCache_->insert(text, program);
    return program;
}

Variant TkmParser::Evaluate(const QString& text)
{
    // The local shared pointer keeps the program alive for the whole run, whatever happens to the
    // cache during nested evaluations.
    const auto program = programForInfix(text);
    return run(*program);
}

Variant TkmParser::EvaluatePostfix(const QString& postfix)
{
    const auto program = programForPostfix(postfix);
    return run(*program);
}

Variant TkmParser::run(const PostfixProgram& program)
{
    // The operand stack of this call; slot 0 holds 0 so that an empty text
    // evaluates to 0. Depths were checked when the program was read.
    std::array<Variant, PostfixProgram::kStackSlots> operands;
    operands[0] = Variant(0);
    // The first push overwrites the 0 in slot 0.
    std::size_t k = 0;  // next free slot

    for (const Step& step : program.steps()) {
        switch (step.kind) {
        case Kind::Binary:
            // The top two slots combine into the lower one: for "7 2 -" slots 0 and 1 hold 7 and
            // 2, and slot 0 becomes 5.
            operands[k - 2] = binary(step.code, operands[k - 2], operands[k - 1]);
            --k;
            break;
        case Kind::Unary: operands[k - 1] = unary(step.code, operands[k - 1]); break;
        case Kind::Push: operands[k++] = step.value; break;
        case Kind::ResolveBracketed:
        case Kind::ResolveName:
            // Without a handler the name reads as null.
            operands[k] = Variant::null();
            if (OnResolveName)
                OnResolveName(step.text, operands[k]);
            ++k;
            break;
        // The step text is a GETARRAY(...) call, evaluated as infix so it reaches OnCallFunction
        // under the name GETARRAY.
        case Kind::ArrayElement: operands[k] = Evaluate(step.text); ++k; break;
        case Kind::CallFunction:
            operands[k] = Variant::null();
            if (OnCallFunction)
                OnCallFunction(step.text, step.args[0], step.args[1], step.args[2], operands[k]);
            ++k;
            break;
        case Kind::Copy: {
            // Each argument is a nested infix expression. A missing one is the empty text, which
            // evaluates to 0, so COPY('abc', 2) gives the empty text.
            const QString s = Evaluate(step.argTexts[0]).toString();
            const int from = textToInteger(Evaluate(step.argTexts[1]).toString());
            const int count = textToInteger(Evaluate(step.argTexts[2]).toString());
            operands[k++] = Variant(copyText(s, from, count));
            break;
        }
        case Kind::If: {
            // A boolean chooses directly; anything else counts by the whole
            // part of its number, so IF(0.5, ...) takes the third argument.
            const Variant test = Evaluate(step.argTexts[0]);
            const bool chosen = test.type() == VarType::Boolean ? test.rawBool()
                                                                 : std::trunc(Variant(test.toString()).toDouble()) != 0;
            // Only the chosen branch is evaluated, so the other raises no errors and calls no
            // handlers.
            operands[k] = Evaluate(chosen ? step.argTexts[1] : step.argTexts[2]);
            ++k;
            break;
        }
        case Kind::StrToDate:
            operands[k++] = Variant::dateTime(datetime::parseDate(Evaluate(step.argTexts[0]).toString()));
            break;
        case Kind::StrToTime:
            operands[k++] = Variant::dateTime(datetime::parseTime(Evaluate(step.argTexts[0]).toString()));
            break;
        // The steps before the failure have already run, and their handlers were called before the
        // stored error is raised.
        case Kind::Fail: std::rethrow_exception(step.error);
        }
    }
    // When several values are left, the result is slot 0, the bottom one.
    return std::move(operands[0]);
}

}  // namespace km::script
