#pragma once

#include "data/DataSet.h"

#include <QMetaObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

namespace km {

// Follows the current record of a master data source: calls back after
// every move and state change of the master's dataset.
class MasterLink {
public:
    explicit MasterLink(std::function<void()> changed) : changed_(std::move(changed)) {}
    ~MasterLink() { Disconnect(); }
    MasterLink(const MasterLink&) = delete;
    MasterLink& operator=(const MasterLink&) = delete;

    void SetSource(DataSource* source);
    DataSource* Source() const { return source_; }
    // The master's dataset, when there is one.
    DataSet* Master() const { return source_ ? source_->Set.data() : nullptr; }

private:
    void Disconnect();
    std::function<void()> changed_;
    QPointer<DataSource> source_;
    QMetaObject::Connection moved_, state_;
};

// All rows of one table, optionally ordered by an index and restricted to
// the rows whose master fields match the master's current record.
class TableDataSet : public DataSet {
    Q_OBJECT
public:
    explicit TableDataSet(QObject* owner = nullptr);

    QString TableName;
    QString IndexName;
    // ";"-separated; each item is "Field" (same name in both tables) or
    // "DetailField=MasterField".
    QString MasterFields;
    void SetMasterSource(DataSource* source) { master_.SetSource(source); }
    DataSource* MasterSource() const { return master_.Source(); }

    QStringList IndexNames() const override;
    // The columns of the current index, in index order.
    QStringList IndexFieldNames() const;

protected:
    Statement SelectStatement() const override;

private:
    struct IndexColumn {
        QString Name;
        bool Descending = false;
    };
    std::vector<IndexColumn> indexColumnList() const;
    // The ORDER BY terms of the current index, quoted.
    QStringList IndexColumns() const;
    MasterLink master_;
};

// One parameter of a query.
struct QueryParam {
    QString Name;
    int TypeIndex = 8;            // into the parameter type table; 8 is String
    bool ExpressionMode = false;  // value comes from an expression
    Variant Value;
};

// The rows of a SELECT text with ":name" parameters. Parameters are always
// bound; those not in expression mode take the value of the field of the
// same name (letter case ignored) of the master data source when it has one.
class QueryDataSet : public DataSet {
    Q_OBJECT
public:
    explicit QueryDataSet(QObject* owner = nullptr);

    void SetSql(const QStringList& lines);
    const QStringList& Sql() const { return sql_; }
    std::vector<QueryParam>& Params() { return params_; }
    QueryParam* FindParam(const QString& name);

    void SetDataSource(DataSource* source) { master_.SetSource(source); }
    DataSource* GetDataSource() const { return master_.Source(); }

    // Runs before the statement is built for opening or executing.
    std::function<void()> BeforeOpen;
    // Runs the text as a statement that returns no rows.
    void ExecSql();

protected:
    Statement SelectStatement() const override;

private:
    Statement Bound() const;
    std::vector<QueryParam> params_;
    QStringList sql_;
    MasterLink master_;
};

// The ":name" parameters of a SQL text and the text with each replaced by
// "?", in order of appearance (a name may appear more than once).
struct ParsedSql {
    QString Sql;
    QStringList Names;
};
ParsedSql ParseParameters(const QString& sql);

}  // namespace km
