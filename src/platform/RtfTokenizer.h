#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace km::rtf {

// One lexical piece of RTF text.
struct Token {
    enum Kind : std::uint8_t {
        End,           // end of input (or input that cannot be read further)
        GroupOpen,     // "{"
        GroupClose,    // "}"
        ControlWord,   // "\word" with an optional numeric parameter
        ControlSymbol, // "\" and one non-letter character
        HexByte,       // "\'hh"
        Text,          // a run of plain bytes
        Binary,        // the data of "\binN"
    };
    Kind kind = End;
    QByteArray word;  // control word name; for a control symbol, its character
    bool hasParam = false;
    int param = 0;
    std::uint8_t byte = 0;  // value of a HexByte
    QByteArrayView data;    // bytes of a Text or Binary token (a view into the input)
};

// Splits RTF input into tokens. Line breaks between tokens carry no meaning
// and are dropped; "\" followed by a line break is the paragraph word. A
// "\binN" whose length is negative or runs past the end of the input ends
// the input instead of reading beyond it.
class Tokenizer {
public:
    static constexpr int kMaxWordLength = 32;
    static constexpr int kMaxParamDigits = 10;

    explicit Tokenizer(QByteArrayView input) : input_(input) {}

    Token next();
    qsizetype position() const { return pos_; }

private:
    Token controlWord();
    Token afterBackslash();
    bool atEnd() const { return pos_ >= input_.size(); }
    char peek() const { return input_[pos_]; }

    QByteArrayView input_;
    qsizetype pos_ = 0;
};

}  // namespace km::rtf
