#pragma once

#include "dialogs/AdoDataset.h"
#include "data/SqlDataSets.h"
#include "script/Variables.h"

// Parameter types by stored index: BCD, Boolean, Currency, Date, DateTime,
// Integer, Float, Smallint, String, Time, Word. Index 11 is stored for a
// type outside the table.
inline constexpr int kParamTypeCount = 11;
inline constexpr int kParamTypeOther = 11;
enum TkmParamType { ptBCD, ptBoolean, ptCurrency, ptDate, ptDateTime, ptInteger, ptFloat, ptSmallint, ptString, ptTime, ptWord };
// The type names in stored order.
const QStringList& ParamTypeNames();

// A SQL query on a dialog page. Parameters not in expression mode take their
// values from the master data source ("DataSource"); those in expression
// mode from report expressions evaluated just before the query opens.
class TkmADOQuery : public TkmADODataset {
public:
    TkmADOQuery();

    QString ClassName() const override { return QStringLiteral("TkmADOQuery"); }

    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    km::Variant CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                           const km::Variant& arg3) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;

    km::QueryDataSet& Query() const { return static_cast<km::QueryDataSet&>(Data()); }
    void SetSql(const QStringList& lines);
    // Gives every parameter in expression mode its value: the evaluated
    // expression while a report is built, a placeholder in the designer.
    void AssignParameters();

    // Parameter name -> expression text.
    km::script::TkmVariables ParamExpressions;

protected:
    void ApplyMasterLink(const QString& name) override;

private:
    void ReadParams(km::StreamReader& stream);
    void WriteParams(km::StreamWriter& stream) const;
};
