#pragma once

#include "script/Interpreter.h"

namespace km::script {

// The interpreter every script of a report runs in: names and calls go to
// the shared parser's callbacks, which the report being prepared installs;
// assignments land in script variables, dictionary variables, the page
// being formed or object properties.
class TInterpretator : public TkmInterpretator {
public:
    void ReadValue(const QString& name, Variant& value) override;
    void WriteValue(const QString& name, const Variant& value) override;
    void RunFunction(const QString& name, const Variant& p1, const Variant& p2, const Variant& p3,
                     Variant& value) override;
};

}  // namespace km::script
