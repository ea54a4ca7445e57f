#pragma once

#include "platform/Variant.h"
#include "script/Parser.h"

#include <QString>

#include <exception>
#include <vector>

namespace km::script {

// A postfix text read once into a list of steps, so that evaluating it again
// does not scan and convert its literals anew. Reading follows the postfix
// walk exactly; what would fail when the walk reaches a token (a number that
// is no number, a call whose parentheses do not close, an operator without
// its operands, too many operands at once) becomes a step that raises that
// error when it is run, so errors surface at the same point of the walk.
class PostfixProgram {
public:
    // Operand slots of one evaluation.
    static constexpr int kStackSlots = 32;

    enum class Kind : std::uint8_t {
        Binary,        // code: one of the binary operator codes
        Unary,         // code: one of the one-operand operator codes
        Push,          // value
        ResolveBracketed,  // text: the name as written
        ResolveName,   // text: the name upper-cased
        ArrayElement,  // text: the GETARRAY call to evaluate
        CallFunction,  // text: upper-cased name; args
        Copy,          // argTexts
        If,            // argTexts
        StrToDate,     // argTexts[0]
        StrToTime,     // argTexts[0]
        Fail,          // error
    };

    struct Step {
        Kind kind = Kind::Push;
        char16_t code = 0;
        Variant value;
        QString text;
        ArgumentTexts argTexts;
        std::array<Variant, 3> args;
        std::exception_ptr error;
    };

    static PostfixProgram read(const QString& postfix);

    const std::vector<Step>& steps() const { return steps_; }

private:
    void add(Step step);
    void fail(std::exception_ptr error);

    std::vector<Step> steps_;
    int depth_ = 0;  // operands on the stack after the steps so far
    bool failed_ = false;
};

}  // namespace km::script
