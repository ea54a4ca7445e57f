#pragma once

#include "script/FunctionLibrary.h"

namespace km::script {

class TkmAggregator;
class TkmParser;

// The standard functions: text, date, number and dialog functions and the
// five aggregates. Arguments arrive as texts and are evaluated with the
// shared parser as each function needs them.
class TkmStdFunctionLibrary : public TkmFunctionLibrary {
public:
    // Describes its functions, and the operators and variables of the parser
    // and the report side, into installed.
    TkmStdFunctionLibrary(TkmParser& parser, TkmAggregator& aggregator, TkmInstalledFunctions& installed);

protected:
    void Compute(int number, const Variant& p1, const Variant& p2, const Variant& p3, Variant& value) override;

private:
    Variant evaluate(const Variant& argument) const;
    QString text(const Variant& argument) const { return evaluate(argument).toString(); }
    Variant input(const Variant& prompt, const Variant& defaultText) const;
    Variant messageBox(const Variant& message, const Variant& title, const Variant& buttons) const;

    TkmParser& parser_;
    TkmAggregator& aggregator_;
};

// FIELDISNULL('Dataset.Field'). Without a data source every field reads as
// missing, which raises an error.
class TDatabaseFunctionLibrary : public TkmFunctionLibrary {
public:
    using FieldIsNullCheck = std::function<bool(const QString& reference)>;

    explicit TDatabaseFunctionLibrary(TkmParser& parser);

    // Installed by the dataset layer.
    FieldIsNullCheck FieldIsNull;

protected:
    void Compute(int number, const Variant& p1, const Variant& p2, const Variant& p3, Variant& value) override;

private:
    TkmParser& parser_;
};

}  // namespace km::script
