/*
 * Reads the postfix text from ToPostfix into a list of steps that TkmParser::run executes without
 * scanning the text again. Literals become pushed values and names and bracketed names become
 * lookups. name[index] becomes a GETARRAY call, and name(...) becomes a built-in step or a call
 * for OnCallFunction. Each step goes through add, which tracks the operand depth, so a missing
 * operand or too deep a stack is found before any run. Such a problem, or an Error from the
 * reading helpers, is stored as a final Fail step that rethrows when the program runs.
 */
#include "script/PostfixProgram.h"

#include "platform/Error.h"
#include "platform/Locale.h"

namespace km::script {

namespace {

bool isBinaryCode(char16_t c)
{
    // The one-character comparisons and arithmetic signs stand for themselves here.
    switch (c) {
    case opcode::GreaterEqual:
    case opcode::LessEqual:
    case opcode::NotEqual:
    case opcode::Or:
    case opcode::And:
    case opcode::Mod:
    case u'*':
    case u'+':
    case u'-':
    case u'/':
    case u'<':
    case u'=':
    case u'>': return true;
    default: return false;
    }
}

bool isUnaryCode(char16_t c)
{
    // UnaryPlus is absent: read skips it like a blank.
    switch (c) {
    case opcode::Int:
    case opcode::Frac:
    case opcode::UnaryMinus:
    case opcode::Str:
    case opcode::Not:
    case opcode::Round: return true;
    default: return false;
    }
}

bool startsNumber(const QString& s)
{
    if (s.isEmpty())
        return false;
    const QChar c = s.front();
    return c == QLatin1Char(',') || c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// The literal without its outer quotes; every run of adjacent quotes is then
// shortened one quote at a time from the front, as the stored form expects.
QString unquote(const QString& literal)
{
    // Example: "'a''b'" becomes "a'b", and so does "'a''''b'", since the run of four quotes
    // shrinks to one.
    QString s = literal.size() >= 2 ? literal.mid(1, literal.size() - 2) : QString();
    const QString pair = QStringLiteral("''");
    for (qsizetype at = s.indexOf(pair); at >= 0; at = s.indexOf(pair))
        s.remove(at, 1);
    return s;
}

// Numbers accept "," and "." alike as decimal separator.
Variant numberLiteral(QString text)
{
    const QChar sep = FormatSettings::current().decimalSeparator;
    // Both separators become the current one before conversion, so "1.5" and "1,5" reach the
    // conversion as the same text.
    text.replace(QLatin1Char(','), sep).replace(QLatin1Char('.'), sep);
    return Variant(Variant(text).toDouble());
}

PostfixProgram::Kind builtInKind(const QString& upperName)
{
    using Kind = PostfixProgram::Kind;
    if (upperName == QLatin1String("COPY"))
        return Kind::Copy;
    if (upperName == QLatin1String("IF"))
        return Kind::If;
    if (upperName == QLatin1String("STRTODATE"))
        return Kind::StrToDate;
    if (upperName == QLatin1String("STRTOTIME"))
        return Kind::StrToTime;
    // Any other name is handed to OnCallFunction at run time.
    return Kind::CallFunction;
}

}  // namespace

void PostfixProgram::fail(std::exception_ptr error)
{
    Step step;
    step.kind = Kind::Fail;
    step.error = std::move(error);
    steps_.push_back(std::move(step));
    // failed_ stops read at once, so the Fail step is the last in the list.
    failed_ = true;
}

void PostfixProgram::add(Step step)
{
    // The depth of the operand stack does not depend on the values, so an
    // operator without its operands or a stack overflow is known here.
    int needed = 0;
    int change = 1;
    if (step.kind == Kind::Binary) {
        // A binary step takes two and leaves one, a unary step replaces one, and every other step
        // pushes one. For "1 +" the depth is 1 at "+", so it fails with "Operand missing in
        // expression".
        needed = 2;
        change = -1;
    } else if (step.kind == Kind::Unary) {
        needed = 1;
        change = 0;
    }
    if (depth_ < needed) {
        fail(std::make_exception_ptr(Error(QStringLiteral("Operand missing in expression"))));
        return;
    }
    // The limit matches the operand array of TkmParser::run, which therefore indexes it without
    // checks.
    if (depth_ + change > kStackSlots) {
        fail(std::make_exception_ptr(Error(QStringLiteral("Expression too complex"))));
        return;
    }
    depth_ += change;
    steps_.push_back(std::move(step));
}

PostfixProgram PostfixProgram::read(const QString& postfix)
{
    PostfixProgram program;
    const QStringView text(postfix);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && !program.failed_) {
        const char16_t c = text[i].unicode();
        Step step;
        if (isBinaryCode(c) || isUnaryCode(c)) {
            step.kind = isBinaryCode(c) ? Kind::Binary : Kind::Unary;
            step.code = c;
            ++i;
        } else if (c == u' ' || c == opcode::UnaryPlus) {
            ++i;
            continue;
        } else if (c == u'\'') {
            // The helper leaves i past the closing quote; the pushed value is the text without its
            // quotes.
            step.value = Variant(unquote(TkmParser::ReadQuotedString(text, i)));
        } else if (c == u'[') {
            qsizetype start = i;
            qsizetype end = i;
            // A bracketed name keeps its case and is resolved through OnResolveName at run time.
            step.kind = Kind::ResolveBracketed;
            step.text = TkmParser::ReadBracketedName(text, start, end);
            i = end + 1;
        } else {
            try {
                const QString ident = TkmParser::ReadIdentifier(text, i);
                if (startsNumber(ident)) {
                    step.value = numberLiteral(ident);
                    // ++i steps over the blank that ToPostfix writes after each operand.
                    ++i;
                } else if (ident.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
                    // TRUE and FALSE, in any case, become Boolean values, which IF uses directly.
                    step.value = Variant(true);
                    ++i;
                } else if (ident.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
                    step.value = Variant(false);
                    ++i;
                } else if (i < n && text[i] == QLatin1Char('[')) {
                    qsizetype start = i;
                    qsizetype end = i;
                    const QString index = TkmParser::ReadBracketedName(text, start, end);
                    step.kind = Kind::ArrayElement;
                    // The name keeps its case and the index is not evaluated here; run evaluates
                    // the whole text as infix.
                    step.text = QStringLiteral("GETARRAY(") + ident + QStringLiteral(", ") + index + QLatin1Char(')');
                    i = end + 1;
                } else if (i < n && text[i] == QLatin1Char('(')) {
                    step.text = ident.toUpper();
                    step.kind = builtInKind(step.text);
                    // ReadArguments leaves i past the ")", and a call text has no trailing blank,
                    // so there is no ++i here.
                    step.argTexts = TkmParser::ReadArguments(text, i);
                    for (std::size_t a = 0; a < step.args.size(); ++a)
                        step.args[a] = Variant(step.argTexts[a]);
                } else {
                    step.kind = Kind::ResolveName;
                    step.text = ident.toUpper();
                    ++i;
                }
            } catch (const Error&) {
                // Reading errors, such as an unclosed call, become a Fail step rather than
                // escaping, so the cached program raises them on every run.
                program.fail(std::current_exception());
                break;
            }
        }
        // Each step goes through add so that its operand depth is checked.
        program.add(std::move(step));
    }
    return program;
}

}  // namespace km::script
