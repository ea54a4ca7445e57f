// TkmParser::ToPostfix: infix expression text to the stored postfix form.

#include "script/Parser.h"

namespace km::script {

namespace {

// A lower number binds tighter; comparisons bind loosest.
int priority(char16_t op)
{
    // pushOperator pops while the new priority is at least the top's. Equal priorities pop, so
    // "a-b-c" becomes "a b - c -", and "(" with 5 stops the popping. INT, FRAC, ROUND and STR fall
    // to 0 and are popped by any later operator.
    switch (op) {
    case opcode::GreaterEqual:
    case opcode::LessEqual:
    case opcode::NotEqual:
    case u'<':
    case u'=':
    case u'>': return 3;
    case u'+':
    case u'-':
    case opcode::UnaryMinus:
    case opcode::UnaryPlus: return 2;
    case u'*':
    case u'/':
    case opcode::Or:
    case opcode::And:
    case opcode::Mod:
    // NOT shares priority 1 with "*", so "NOT a = b" gives "a NOT b =", the negation applying to a
    // alone.
    case opcode::Not: return 1;
    case u'(': return 5;
    case u')': return 4;
    default: return 0;
    }
}

char16_t keywordCode(const QString& operand)
{
    static const struct {
        const char* word;
        char16_t code;
    } keywords[] = {{"INT", opcode::Int}, {"FRAC", opcode::Frac}, {"ROUND", opcode::Round},
                    {"OR", opcode::Or},   {"AND", opcode::And},   {"NOT", opcode::Not},
                    {"STR", opcode::Str}, {"MOD", opcode::Mod}};
    // Matched without case; 0 means no keyword, and no opcode uses 0.
    for (const auto& k : keywords) {
        if (operand.compare(QLatin1String(k.word), Qt::CaseInsensitive) == 0)
            return k.code;
    }
    return 0;
}

bool startsNumber(const QString& s)
{
    if (s.isEmpty())
        return false;
    const QChar c = s.front();
    // A leading comma or dot counts, so ",5" and ".5" are numbers.
    return c == QLatin1Char(',') || c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// The conversion state: result text, operator stack (top at the back) and
// whether an operand came last, which tells binary from unary signs.
class Converter {
public:
    explicit Converter(QStringView text) : text_(text) {}

    QString run()
    {
        const qsizetype n = text_.size();
        // ended_ is set by readOperand when an identifier holds a ";", which ends the run just as
        // a ";" found here does.
        while (i_ < n && !ended_) {
            const QChar c = text_[i_];
            if (c == QLatin1Char('\r') || c == QLatin1Char(' ')) {
                ++i_;
            } else if (c == QLatin1Char('(')) {
                stack_.append(c);
                // Clearing operandSeen_ makes a sign right after "(" unary.
                operandSeen_ = false;
                ++i_;
            } else if (c == QLatin1Char(')')) {
                closeParenthesis();
                ++i_;
            } else if (c == QLatin1Char(';')) {
                // The rest of the text after ";" is ignored.
                break;
            } else if (QStringView(u"*+-/<=>").contains(c)) {
                readOperator();
            } else {
                readOperand();
            }
        }
        // Operators still stacked go out top first, including any "(" never closed.
        while (!stack_.isEmpty())
            result_.append(pop());
        return result_;
    }

private:
    QChar pop()
    {
        const QChar top = stack_.back();
        stack_.chop(1);
        return top;
    }

    void closeParenthesis()
    {
        // An unmatched ")" empties the whole stack into the result.
        while (!stack_.isEmpty()) {
            const QChar top = pop();
            if (top == QLatin1Char('('))
                break;
            result_.append(top);
        }
    }

    void readOperator()
    {
        char16_t op = text_[i_].unicode();
        const QChar next = i_ + 1 < text_.size() ? text_[i_ + 1] : QChar();
        // Only "<>", ">=" and "<=" combine; "=>" and "=<" stay two operators.
        if (op == u'<' && next == QLatin1Char('>')) {
            op = opcode::NotEqual;
            ++i_;
        } else if (op == u'>' && next == QLatin1Char('=')) {
            op = opcode::GreaterEqual;
            ++i_;
        } else if (op == u'<' && next == QLatin1Char('=')) {
            op = opcode::LessEqual;
            ++i_;
        }
        ++i_;
        pushOperator(op);
    }

    void pushOperator(char16_t op)
    {
        // A sign with no operand before it, at the start, after "(" or after another operator, is
        // unary.
        if (!operandSeen_) {
            if (op == u'-')
                op = opcode::UnaryMinus;
            else if (op == u'+')
                op = opcode::UnaryPlus;
        }
        const int p = priority(op);
        // Example "a+b*c": at "*" the top "+" has 2 and 1 < 2, so "*" stacks and the result is "a
        // b c * +".
        if (!stack_.isEmpty() && p >= priority(stack_.back().unicode())) {
            while (!stack_.isEmpty() && p >= priority(stack_.back().unicode()))
                result_.append(pop());
        }
        stack_.append(QChar(op));
        operandSeen_ = false;
    }

    void readOperand()
    {
        const qsizetype n = text_.size();
        // Control characters before an operand are not part of it.
        while (i_ < n && text_[i_].unicode() <= 32)
            ++i_;
        const qsizetype start = i_;
        QString operand;
        // A "%" and the character after it are kept in front of the operand and in a call's copied
        // text.
        if (i_ < n && text_[i_] == QLatin1Char('%')) {
            operand = text_.mid(i_, 2).toString();
            i_ = std::min(i_ + 2, n);
        }
        if (i_ < n && text_[i_] == QLatin1Char('\'')) {
            // Quoted literals keep their quotes and doubled quotes; PostfixProgram removes them
            // when reading.
            operand += TkmParser::ReadQuotedString(text_, i_);
        } else if (i_ < n && text_[i_] == QLatin1Char('[')) {
            operand += bracketedPart();
        } else {
            operand += TkmParser::ReadIdentifier(text_, i_);
            // ";" ends the expression also right after an operand.
            if (const qsizetype end = semicolonOutsideQuotes(operand); end >= 0) {
                operand.truncate(end);
                ended_ = true;
            } else if (i_ < n && text_[i_] == QLatin1Char('[')) {
                operand += bracketedPart();
            }
        }

        if (startsNumber(operand)) {
            result_ += operand + QLatin1Char(' ');
        } else if (const char16_t code = keywordCode(operand)) {
            // A keyword becomes an operator: "INT(x)+1" stacks INT, converts (x), and "+" then
            // pops INT, giving "x", the INT code, then "1 +". operandSeen_ stays false, so a sign
            // after it is unary.
            pushOperator(code);
            return;
        } else if (!ended_ && i_ < n && text_[i_] == QLatin1Char('(')) {
            TkmParser::ReadArguments(text_, i_);
            // A call is copied as written, with its arguments and no trailing blank; its arguments
            // stay text until it is evaluated.
            result_ += text_.mid(start, i_ - start);
        } else {
            result_ += operand + QLatin1Char(' ');
        }
        operandSeen_ = true;
    }

    // The bracketed part at the current position, brackets included.
    QString bracketedPart()
    {
        qsizetype start = i_;
        qsizetype end = i_;
        TkmParser::ReadBracketedName(text_, start, end);
        // Without a closing bracket end is the text length, and last keeps the copy inside the
        // text.
        const qsizetype last = std::min(end, text_.size() - 1);
        // i_ moves past the "]", or past the end when there is none, which ends the run loop.
        i_ = end + 1;
        return text_.mid(start, last - start + 1).toString();
    }

    static qsizetype semicolonOutsideQuotes(const QString& operand)
    {
        bool inQuotes = false;
        for (qsizetype i = 0; i < operand.size(); ++i) {
            // Double quotes, as in ReadIdentifier, so a ";" inside them stays part of the operand.
            if (operand[i] == QLatin1Char('"'))
                inQuotes = !inQuotes;
            else if (!inQuotes && operand[i] == QLatin1Char(';'))
                return i;
        }
        return -1;
    }

    QStringView text_;
    qsizetype i_ = 0;
    bool ended_ = false;
    QString result_;
    QString stack_;
    bool operandSeen_ = false;
};

}  // namespace

QString TkmParser::ToPostfix(const QString& text)
{
    return Converter(text).run();
}

}  // namespace km::script
