#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

namespace km {

// A read cursor over one SELECT statement that can step both ways on every
// driver. Rows are fetched forward only; the last kWindow rows stay in a
// ring so that stepping back a little costs nothing, and a step further back
// runs the statement again and skips forward. Memory does not grow with the
// number of rows.
class SqlCursor {
public:
    static constexpr int kWindow = 64;

    // The statement uses "?" placeholders for `binds`. Rows are read through
    // `db`; other statements (the record count) run on `side`, which may be
    // the same connection when the driver allows it.
    SqlCursor(const QSqlDatabase& db, QString sql, QVariantList binds, const QSqlDatabase& side = QSqlDatabase());

    // Runs the statement and stands on the first row; raises on SQL errors.
    void Open();

    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return fetched_ == 0 && exhausted_; }
    // Index of the current row, 0 for the first.
    int Position() const { return pos_; }

    void First();
    void Next();
    void Prior();
    void Last();
    // Goes to the row with that index; false when there is none.
    bool MoveTo(int position);

    // Rows of the statement; counted by the server when not yet known.
    int RecordCount();

    const QSqlRecord& Columns() const { return columns_; }
    const QVariant& Value(int column) const;

private:
    void Execute();
    bool FetchOne();
    bool Available(int position) const { return position >= fetched_ - kWindow && position < fetched_ && position >= 0; }

    QSqlDatabase db_;
    QSqlDatabase side_;
    QString sql_;
    QVariantList binds_;
    QSqlQuery query_;
    QSqlRecord columns_;
    std::vector<std::vector<QVariant>> ring_;
    int fetched_ = 0;
    bool exhausted_ = false;
    int pos_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    int count_ = -1;
};

}  // namespace km
