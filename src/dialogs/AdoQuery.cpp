/*
 * Query control: a TkmADODataset over a km::QueryDataSet with SQL text, a master data source and
 * parameters. Expression-mode parameters have their expression text kept in ParamExpressions. The
 * BeforeOpen hook evaluates them just before each open while a report is built, and gives typed
 * placeholders otherwise. The engine's current object, band and page are saved and restored around
 * this. ReadRecord and WriteRecord handle the connection, filter, master, SQL, active flag, BCD
 * flag, fields and parameters in one fixed order.
 */
#include "dialogs/AdoQuery.h"


#include "model/EngineState.h"
#include "model/Page.h"
#include "platform/Locale.h"
#include "dialogs/DataComponentLog.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

#include <QRegularExpression>

namespace {

bool Is(const QString& name, const char* upper) { return name.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0; }

// Lets a query open outside a report build. Dates and date-times get 2000-01-01, times zero,
// strings "0", and every other type the integer 0.
km::Variant Placeholder(int type)
{
    switch (type) {
    case ptDate:
    case ptDateTime:
        return km::Variant::dateTime(km::datetime::encode(2000, 1, 1));  // "01.01.00"
    case ptTime:
        return km::Variant::dateTime(0);  // "00:00"
    case ptString:
        return km::Variant(QStringLiteral("0"));
    default:
        return km::Variant(0);
    }
}

// Restores the engine's current object, band and page when it ends.
class CurrentObjectScope {
public:
    // Saves the three engine pointers, then clears object and band for the evaluation. A null page
    // leaves the current page in place.
    explicit CurrentObjectScope(TkmPage* page)
        : object_(Engine().CurrentObject), band_(Engine().CurrentBand), page_(Engine().CurrentPage)
    {
        Engine().CurrentObject = nullptr;
        Engine().CurrentBand = nullptr;
        if (page)
            Engine().CurrentPage = page;
    }
    // On a normal exit all three are restored. After Failed, the failing view stays current, while
    // band and page are still restored.
    ~CurrentObjectScope()
    {
        if (!failed_)
            Engine().CurrentObject = object_;
        Engine().CurrentBand = band_;
        Engine().CurrentPage = page_;
    }
    CurrentObjectScope(const CurrentObjectScope&) = delete;
    CurrentObjectScope& operator=(const CurrentObjectScope&) = delete;
    // Leaves the failing object current so that the error report names it.
    void Failed(TkmView* view)
    {
        failed_ = true;
        Engine().CurrentObject = view;
    }

private:
    TkmView* object_;
    TkmBand* band_;
    TkmPage* page_;
    bool failed_ = false;
};

}  // namespace

// The order matches TkmParamType, so ParamTypeNames()[ptString] is "String": eleven names for
// indices 0 to 10.
const QStringList& ParamTypeNames()
{
    static const QStringList names{"BCD",     "Boolean", "Currency", "Date",   "DateTime", "Integer",
                                   "Float",   "Smallint", "String",  "Time",   "Word"};
    return names;
}

// Hooking BeforeOpen makes parameters get assigned on every open, whichever call opens the query.
TkmADOQuery::TkmADOQuery() : TkmADODataset(std::make_unique<km::QueryDataSet>())
{
    NamePrefix = QStringLiteral("Query");
    Query().BeforeOpen = [this] { AssignParameters(); };
}

void TkmADOQuery::SetSql(const QStringList& lines) { Query().SetSql(lines); }

// Only expression-mode parameters change; the others keep their values. Outside rmBuild, no
// expression is evaluated.
void TkmADOQuery::AssignParameters()
{
    CurrentObjectScope scope(OwnerPage);
    for (km::QueryParam& p : Query().Params()) {
        if (!p.ExpressionMode)
            continue;
        if (Engine().RunMode != rmBuild) {
            p.Value = Placeholder(p.TypeIndex);
            continue;
        }
        const QString expression = ParamExpressions.GetVariable(p.Name).toString();
        // On failure, the expression goes into Memo and this query is made current, so the error
        // report shows both. The exception is then rethrown to whoever opened the query.
        try {
            p.Value = EvaluateInReport(expression);
        } catch (...) {
            Memo = QStringList{expression};
            scope.Failed(this);
            throw;
        }
    }
}

void TkmADOQuery::RegisterProperties()
{
    TkmADODataset::RegisterProperties();
    // The DataSource choices leave out this query's own dataset.
    AddEnumProperty(QStringLiteral("DataSource"), pdEnum, OtherDataSetNames(), {});
    AddProperty(QStringLiteral("Params"), pdEditor, QStringLiteral("ParamsEditor"));
    AddProperty(QStringLiteral("SQL"), pdEditor, QStringLiteral("SqlEditor"));
    AddProperty(QStringLiteral("SQL.Count"), 0);
}

void TkmADOQuery::ApplyMasterLink(const QString& name) { Query().SetDataSource(DataSourceOf(name)); }

void TkmADOQuery::AssignProperty(const QString& name, const km::Variant& value)
{
    // SQL text is split on CRLF, LF or CR, so "a\r\nb\nc" becomes three lines. ReadProperty joins
    // them back with CRLF.
    if (Is(name, "DATASOURCE"))
        ApplyMasterLink(value.toString());
    else if (Is(name, "SQL"))
        SetSql(value.toString().split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))));
    else
        TkmADODataset::AssignProperty(name, value);
}

km::Variant TkmADOQuery::ReadProperty(const QString& name)
{
    if (Is(name, "DATASOURCE"))
        return DataSetNameOf(Query().GetDataSource());
    if (Is(name, "SQL"))
        return Query().Sql().join(QStringLiteral("\r\n"));
    if (Is(name, "SQL.COUNT"))
        return static_cast<int>(Query().Sql().size());
    return TkmADODataset::ReadProperty(name);
}

km::Variant TkmADOQuery::CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                                    const km::Variant& arg3)
{
    if (name == QLatin1String("EXECSQL")) {
        Query().ExecSql();
        return km::Variant();
    }
    // SQL.* list methods work on a copy, and the SQL is set again only if the copy changed. Calls
    // that only read therefore leave the query untouched.
    if (name.startsWith(QLatin1String("SQL."))) {
        QStringList lines = Query().Sql();
        const km::Variant result = CallListMethod(lines, QStringLiteral("SQL"), name, arg1, arg2, arg3);
        if (lines != Query().Sql())
            SetSql(lines);
        return result;
    }
    return TkmADODataset::CallMethod(name, arg1, arg2, arg3);
}

// Entries are matched to the query's parameters by position, so SetSql must run first. Surplus
// entries are read and dropped, and parameters without an entry keep their defaults.
void TkmADOQuery::ReadParams(km::StreamReader& s)
{
    auto& params = Query().Params();
    ParamExpressions.Clear();
    const int count = s.ReadWord();
    for (int i = 0; i < count && !s.device().atEnd(); ++i) {
        const int type = s.ReadWord();
        const bool expressionMode = s.ReadWord() != 0;
        const QString expression = s.ReadVersionedString();
        if (i >= static_cast<int>(params.size()))
            continue;  // more entries than the SQL has parameters
        km::QueryParam& p = params[static_cast<std::size_t>(i)];
        // A type outside the table (stored as 11) keeps the String default.
        p.TypeIndex = type < kParamTypeCount ? type : ptString;
        p.ExpressionMode = expressionMode;
        if (expressionMode)
            ParamExpressions.SetVariable(p.Name, km::Variant(expression));
    }
}

// Types outside 0 to 10 are written as 11. Expression text is written only in expression mode and
// empty otherwise.
void TkmADOQuery::WriteParams(km::StreamWriter& s) const
{
    const auto& params = Query().Params();
    s.WriteWord(static_cast<std::uint16_t>(params.size()));
    for (const km::QueryParam& p : params) {
        s.WriteWord(static_cast<std::uint16_t>(p.TypeIndex >= 0 && p.TypeIndex < kParamTypeCount ? p.TypeIndex
                                                                                                  : kParamTypeOther));
        s.WriteWord(p.ExpressionMode ? 1 : 0);
        s.WriteString(p.ExpressionMode ? ParamExpressions.GetVariable(p.Name).toString() : QString());
    }
}

// Reads in the order WriteRecord writes. The connection, master link and active flag are also kept
// as fixups, so that AfterTemplateLoad can resolve them again once all components exist.
void TkmADOQuery::ReadRecord(km::StreamReader& s)
{
    TkmADODataset::ReadRecord(s);
    ApplyName();
    km::QueryDataSet& q = Query();
    // Closed before the connection, filter, SQL and parameters change.
    q.Close();
    const QString database = s.ReadVersionedString();
    ReadLinkFixup(QStringLiteral("Database"), database);
    SetDatabase(database);
    const QString filter = s.ReadVersionedString();
    try {
        q.SetFilter(filter);
    } catch (const std::exception& error) {
        // The dataset keeps the text and refuses to open until it is mended.
        qCWarning(lcDataComponents).noquote() << Name << error.what();
    }
    const QString master = s.ReadVersionedString();
    ReadLinkFixup(QStringLiteral("MasterSource"), master);
    ApplyMasterLink(master);
    // The SQL is set before ReadParams, which pairs the stored entries with the parameters the
    // query then has.
    SetSql(s.ReadVersionedMemo());
    const bool active = s.ReadByte() != 0;
    ReadLinkFixup(QStringLiteral("Active"), active ? QStringLiteral("1") : QStringLiteral("0"));
    // Records with VersionMajor 1 or lower carry no BCD byte, and EnableBCD keeps its value for
    // them.
    if (VersionMajor > 1)
        EnableBCD = s.ReadByte() != 0;
    ReadFields(s);
    ReadParams(s);
    // Activation comes last, after parameters. A failure is only logged, and AfterTemplateLoad
    // tries again.
    TryActivate(active);
}

// Same order as ReadRecord. The BCD byte is always written.
void TkmADOQuery::WriteRecord(km::StreamWriter& s) const
{
    TkmADODataset::WriteRecord(s);
    const km::QueryDataSet& q = Query();
    s.WriteString(DatabaseName());
    s.WriteString(q.Filter());
    s.WriteString(DataSetNameOf(q.GetDataSource()));
    s.WriteMemo(q.Sql());
    s.WriteBoolean(q.Active());
    s.WriteBoolean(EnableBCD);
    WriteFields(s);
    WriteParams(s);
}
