/*
 * Splits RTF bytes into tokens, one per call to next(), keeping only a read position into the
 * caller's input. next() drops line breaks and then branches on the first byte: a brace, a
 * backslash, or a run of plain text. A backslash goes to afterBackslash, which passes letters on
 * to controlWord. Text and Binary tokens are views into the input, so they are valid only while
 * that input is alive.
 */
#include "platform/RtfTokenizer.h"

#include <limits>

namespace km::rtf {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A line break ends a text run so that next() can drop it before the following token.
bool isSpecial(char c) { return c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n'; }

}  // namespace

Token Tokenizer::next()
{
    while (!atEnd() && (peek() == '\r' || peek() == '\n'))
        ++pos_;
    Token t;
    if (atEnd())
        return t;
    const char c = peek();
    if (c == '{' || c == '}') {
        ++pos_;
        t.kind = c == '{' ? Token::GroupOpen : Token::GroupClose;
        return t;
    }
    if (c == '\\') {
        ++pos_;
        return afterBackslash();
    }
    const qsizetype start = pos_;
    while (!atEnd() && !isSpecial(peek()))
        ++pos_;
    t.kind = Token::Text;
    t.data = input_.sliced(start, pos_ - start);
    return t;
}

Token Tokenizer::afterBackslash()
{
    Token t;
    if (atEnd())
        return t;
    const char c = peek();
    if (isLetter(c))
        return controlWord();
    ++pos_;
    // "\'e9" yields the byte 0xE9 and consumes both digits.
    if (c == '\'') {
        const int hi = pos_ < input_.size() ? hexValue(input_[pos_]) : -1;
        const int lo = pos_ + 1 < input_.size() ? hexValue(input_[pos_ + 1]) : -1;
        // Only the quote has been consumed, so the bytes after it are read again as text.
        if (hi < 0 || lo < 0) {
            // A broken escape stands for nothing.
            t.kind = Token::ControlSymbol;
            t.word = QByteArray(1, '\'');
            return t;
        }
        pos_ += 2;
        t.kind = Token::HexByte;
        t.byte = static_cast<std::uint8_t>(hi * 16 + lo);
        return t;
    }
    // Only one line-break byte is consumed here. The LF of a CR LF pair is dropped by the next
    // call.
    if (c == '\r' || c == '\n') {
        t.kind = Token::ControlWord;
        t.word = QByteArrayLiteral("par");
        return t;
    }
    t.kind = Token::ControlSymbol;
    t.word = QByteArray(1, c);
    return t;
}

Token Tokenizer::controlWord()
{
    Token t;
    t.kind = Token::ControlWord;
    const qsizetype start = pos_;
    while (!atEnd() && isLetter(peek()))
        ++pos_;
    // Longer words are not RTF words; they are read and left unknown.
    if (pos_ - start <= kMaxWordLength)
        t.word = input_.sliced(start, pos_ - start).toByteArray();
    bool negative = false;
    // A minus sign counts only when a digit follows it. In "\li-x" the "-" is left for the next
    // token.
    if (!atEnd() && peek() == '-' && pos_ + 1 < input_.size() && isDigit(input_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    if (!atEnd() && isDigit(peek())) {
        qint64 value = 0;
        int digits = 0;
        while (!atEnd() && isDigit(peek())) {
            // Digits past the tenth are consumed but ignored. Ten nines still fit in 64 bits and
            // are then clamped to the int range, so "\fs99999999999" reads as 2147483647.
            if (digits < kMaxParamDigits)
                value = value * 10 + (peek() - '0');
            ++digits;
            ++pos_;
        }
        value = negative ? -value : value;
        value = std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        t.hasParam = true;
        t.param = static_cast<int>(value);
    }
    // A single space after a word is its delimiter and is consumed with it.
    if (!atEnd() && peek() == ' ')
        ++pos_;
    if (t.word == "bin") {
        // Binary data follows; its length must be there in full.
        const qint64 length = t.hasParam ? t.param : 0;
        // Moving to the end makes this call and every later one return End. A "\bin" with no
        // parameter gives an empty Binary token.
        if (length < 0 || length > input_.size() - pos_) {
            pos_ = input_.size();
            return Token{};
        }
        t.kind = Token::Binary;
        t.data = input_.sliced(pos_, static_cast<qsizetype>(length));
        pos_ += static_cast<qsizetype>(length);
    }
    return t;
}

}  // namespace km::rtf
