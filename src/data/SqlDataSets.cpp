/*
 * Builds the SELECT statements of table and query datasets and keeps detail datasets in step with
 * a master. TableDataSet composes SELECT * with a WHERE from its master fields and an ORDER BY
 * from index columns read from driver catalogs. QueryDataSet turns each ":name" into "?" through
 * ParseParameters and binds parameter or master values in the same order. MasterLink forwards the
 * master dataset's move and state signals to a callback, which requeries the detail when it is
 * open.
 */
#include "data/SqlDataSets.h"

#include "data/Connection.h"
#include "data/SqlError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>

namespace km {

void MasterLink::Disconnect()
{
    QObject::disconnect(moved_);
    QObject::disconnect(state_);
}

void MasterLink::SetSource(DataSource* source)
{
    // Old connections go first, so a previous master no longer triggers the callback; the callback
    // runs even when the new source is null.
    Disconnect();
    source_ = source;
    if (DataSet* master = Master()) {
        moved_ = QObject::connect(master, &DataSet::RecordChanged, [this] { changed_(); });
        state_ = QObject::connect(master, &DataSet::StateChanged, [this] { changed_(); });
    }
    changed_();
}

namespace {

QString Quoted(const QSqlDatabase& db, const QString& name, QSqlDriver::IdentifierType type)
{
    return db.driver()->escapeIdentifier(name, type);
}

QStringList Column(QSqlQuery& q, const QString& name)
{
    QStringList out;
    while (q.next())
        out << q.value(name).toString();
    return out;
}

}  // namespace

TableDataSet::TableDataSet(QObject* owner)
    : DataSet(owner), master_([this] {
          // Closed datasets ignore master changes.
          if (Active())
              Requery();
      })
{
}

QStringList TableDataSet::IndexNames() const
{
    if (TableName.isEmpty() || !GetConnection())
        return {};
    const QSqlDatabase db = Database();
    QSqlQuery q(db);
    const QString driver = db.driverName();
    // Index names come from the catalog on SQLite and PostgreSQL; other drivers report only the
    // primary index, if it has a name.
    if (driver == QLatin1String("QSQLITE")) {
        q.exec(QStringLiteral("PRAGMA index_list(%1)").arg(Quoted(db, TableName, QSqlDriver::TableName)));
        return Column(q, QStringLiteral("name"));
    }
    if (driver == QLatin1String("QPSQL")) {
        q.prepare(QStringLiteral("SELECT indexname FROM pg_indexes WHERE tablename = ? ORDER BY indexname"));
        q.addBindValue(TableName);
        q.exec();
        return Column(q, QStringLiteral("indexname"));
    }
    const QString primary = db.primaryIndex(TableName).name();
    return primary.isEmpty() ? QStringList() : QStringList{primary};
}

std::vector<TableDataSet::IndexColumn> TableDataSet::indexColumnList() const
{
    const QSqlDatabase db = Database();
    QSqlQuery q(db);
    const QString driver = db.driverName();
    std::vector<IndexColumn> out;
    if (driver == QLatin1String("QSQLITE")) {
        q.exec(QStringLiteral("PRAGMA index_xinfo(%1)").arg(Quoted(db, IndexName, QSqlDriver::TableName)));
        while (q.next())
            if (q.value(QStringLiteral("key")).toInt() == 1 && !q.value(QStringLiteral("name")).isNull())
                out.push_back({q.value(QStringLiteral("name")).toString(), q.value(QStringLiteral("desc")).toInt() != 0});
        return out;
    }
    if (driver == QLatin1String("QPSQL")) {
        // Columns come in index order through array_position; direction is not read here, so all
        // count as ascending.
        q.prepare(QStringLiteral(
            "SELECT a.attname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
            "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) "
            "WHERE c.relname = ? ORDER BY array_position(i.indkey::int2[], a.attnum)"));
        q.addBindValue(IndexName);
        q.exec();
        for (const QString& c : Column(q, QStringLiteral("attname")))
            out.push_back({c, false});
        return out;
    }
    const QSqlIndex primary = db.primaryIndex(TableName);
    // On other drivers only the primary index yields columns.
    if (primary.name() == IndexName)
        for (int i = 0; i < primary.count(); ++i)
            out.push_back({primary.fieldName(i), false});
    return out;
}

QStringList TableDataSet::IndexFieldNames() const
{
    QStringList names;
    if (IndexName.isEmpty() || !GetConnection())
        return names;
    for (const IndexColumn& c : indexColumnList())
        names << c.Name;
    return names;
}

QStringList TableDataSet::IndexColumns() const
{
    const QSqlDatabase db = Database();
    QStringList out;
    for (const IndexColumn& c : indexColumnList())
        out << Quoted(db, c.Name, QSqlDriver::FieldName) + (c.Descending ? QStringLiteral(" DESC") : QString());
    return out;
}

Statement TableDataSet::SelectStatement() const
{
    if (TableName.trimmed().isEmpty())
        throw SqlError(QStringLiteral("Missing table name for ") + objectName());
    const QSqlDatabase db = Database();
    Statement st;
    st.Sql = QStringLiteral("SELECT * FROM ") + Quoted(db, TableName.trimmed(), QSqlDriver::TableName);
    // Each MasterFields item adds "detail = ?" with the master's field as bind:
    // "CustNo;Ord=OrderNo" gives WHERE CustNo = ? AND Ord = ?, bound to the master's CustNo and
    // OrderNo.
    if (DataSource* source = master_.Source(); source && !MasterFields.trimmed().isEmpty()) {
        const DataSet* master = master_.Master();
        QStringList where;
        for (const QString& item : MasterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const int eq = item.indexOf(QLatin1Char('='));
            const QString detail = (eq < 0 ? item : item.left(eq)).trimmed();
            const QString masterField = (eq < 0 ? item : item.mid(eq + 1)).trimmed();
            where << Quoted(db, detail, QSqlDriver::FieldName) + QStringLiteral(" = ?");
            // A closed or empty master binds null, and "= NULL" matches no rows, so the detail
            // shows nothing.
            const bool ready = master && master->Active() && !master->IsEmpty();
            st.Binds << (ready ? ToQVariant(master->FieldValue(masterField)) : QVariant());
        }
        st.Sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    }
    if (!IndexName.trimmed().isEmpty()) {
        const QStringList order = IndexColumns();
        // An index whose columns cannot be found adds no ORDER BY.
        if (!order.isEmpty())
            st.Sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    }
    return st;
}

ParsedSql ParseParameters(const QString& sql)
{
    ParsedSql out;
    const int n = sql.size();
    QChar quote;
    // Text inside single or double quotes is copied unchanged, a "::" cast is kept, and ":name"
    // becomes "?": "a = :Id AND b::text = ':x'" gives "a = ? AND b::text = ':x'" with Names {Id}.
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            out.Sql += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out.Sql += c;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            out.Sql += QStringLiteral("::");
            ++i;
            continue;
        }
        // A name starts with a letter or underscore, so ":1" stays as text.
        if (c == QLatin1Char(':') && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                ++j;
            out.Names << sql.mid(i + 1, j - i - 1);
            out.Sql += QLatin1Char('?');
            // The loop's increment then resumes at the first character after the name.
            i = j - 1;
            continue;
        }
        out.Sql += c;
    }
    return out;
}

QueryDataSet::QueryDataSet(QObject* owner)
    : DataSet(owner), master_([this] {
          if (Active())
              Requery();
      })
{
}

void QueryDataSet::SetSql(const QStringList& lines)
{
    Close();
    sql_ = lines;
    std::vector<QueryParam> params;
    for (const QString& name : ParseParameters(sql_.join(QLatin1Char('\n'))).Names) {
        // Repeated names, compared without letter case, make one parameter. An existing parameter
        // keeps its settings and takes the new spelling; a new one starts as a null String value.
        const bool seen = std::any_of(params.begin(), params.end(),
                                      [&](const QueryParam& p) { return p.Name.compare(name, Qt::CaseInsensitive) == 0; });
        if (seen)
            continue;
        QueryParam* old = FindParam(name);
        params.push_back(old ? *old : QueryParam{name, 8, false, Variant::null()});
        params.back().Name = name;
    }
    params_ = std::move(params);
}

QueryParam* QueryDataSet::FindParam(const QString& name)
{
    for (QueryParam& p : params_)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Statement QueryDataSet::Bound() const
{
    const ParsedSql parsed = ParseParameters(sql_.join(QLatin1Char('\n')));
    if (parsed.Sql.trimmed().isEmpty())
        throw SqlError(QStringLiteral("Missing SQL text for ") + objectName());
    Statement st{parsed.Sql, {}};
    const DataSet* master = master_.Master();
    const bool masterReady = master && master->Active() && !master->IsEmpty();
    // Each occurrence binds its own value, so a repeated name is bound once per "?".
    for (const QString& name : parsed.Names) {
        const QueryParam* p = const_cast<QueryDataSet*>(this)->FindParam(name);
        Variant value = p ? p->Value : Variant::null();
        // A name without a parameter binds null. A master field replaces the stored value only
        // outside expression mode, and only with an open, non-empty master that has the field.
        if (p && !p->ExpressionMode && masterReady && master->HasField(name))
            value = master->FieldValue(name);
        st.Binds << ToQVariant(value);
    }
    return st;
}

Statement QueryDataSet::SelectStatement() const
{
    // BeforeOpen runs first, so it can set parameter values before they are bound.
    if (BeforeOpen)
        BeforeOpen();
    return Bound();
}

void QueryDataSet::ExecSql()
{
    if (BeforeOpen)
        BeforeOpen();
    const Statement st = Bound();
    // Runs on a separate query of the connection; no rows are read.
    QSqlQuery q(Database());
    if (!q.prepare(st.Sql))
        throw SqlError(q.lastError().text());
    for (int i = 0; i < st.Binds.size(); ++i)
        q.bindValue(i, st.Binds.at(i));
    if (!q.exec())
        throw SqlError(q.lastError().text());
}

}  // namespace km
