/*
 * Implements the two-way cursor on a forward-only query. FetchOne copies each row into ring slot
 * fetched_ % kWindow. MoveTo fetches forward to a target or, when the target has left the ring,
 * runs the statement again from the start. The row count becomes known when the query is
 * exhausted; before that, RecordCount asks the side connection.
 */
#include "data/SqlCursor.h"

#include "data/SqlError.h"

#include <QSqlDriver>
#include <QSqlError>

namespace km {

namespace {
const QVariant kNoValue;
}

SqlCursor::SqlCursor(const QSqlDatabase& db, QString sql, QVariantList binds, const QSqlDatabase& side)
    : db_(db), side_(side.isValid() ? side : db), sql_(std::move(sql)), binds_(std::move(binds)), query_(db), ring_(kWindow)
{
}

void SqlCursor::Execute()
{
    query_ = QSqlQuery(db_);
    query_.setForwardOnly(true);
    if (!query_.prepare(sql_))
        throw SqlError(query_.lastError().text());
    for (int i = 0; i < binds_.size(); ++i)
        query_.bindValue(i, binds_.at(i));
    if (!query_.exec())
        throw SqlError(query_.lastError().text());
    columns_ = query_.record();
    fetched_ = 0;
    exhausted_ = false;
}

bool SqlCursor::FetchOne()
{
    if (exhausted_)
        return false;
    if (!query_.next()) {
        exhausted_ = true;
        count_ = fetched_;
        query_.finish();
        return false;
    }
    // Row 70, for example, lands in slot 6 and overwrites row 6.
    auto& row = ring_[static_cast<std::size_t>(fetched_ % kWindow)];
    const int columns = columns_.count();
    row.resize(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c)
        row[static_cast<std::size_t>(c)] = query_.value(c);
    ++fetched_;
    return true;
}

void SqlCursor::Open()
{
    count_ = -1;
    Execute();
    pos_ = 0;
    FetchOne();
    // A statement with no rows leaves both Eof and Bof true.
    eof_ = bof_ = true;
    if (fetched_ > 0)
        eof_ = false;
}

void SqlCursor::First()
{
    bof_ = true;
    eof_ = !MoveTo(0);
}

void SqlCursor::Next()
{
    bof_ = false;
    if (MoveTo(pos_ + 1))
        eof_ = false;
    else
        eof_ = true;
}

void SqlCursor::Prior()
{
    eof_ = false;
    if (pos_ > 0 && MoveTo(pos_ - 1))
        bof_ = false;
    else
        bof_ = true;
}

void SqlCursor::Last()
{
    while (FetchOne()) {
    }
    eof_ = true;
    if (fetched_ > 0) {
        pos_ = fetched_ - 1;
        eof_ = false;
    }
    bof_ = false;
}

bool SqlCursor::MoveTo(int position)
{
    if (position < 0)
        return false;
    // With 100 rows fetched, rows 36 to 99 are in the ring; a move to 30 re-executes and fetches
    // 31 rows.
    if (position < fetched_ - kWindow)
        Execute();
    while (fetched_ <= position)
        if (!FetchOne())
            return false;
    pos_ = position;
    return true;
}

int SqlCursor::RecordCount()
{
    if (count_ >= 0)
        return count_;
    QSqlQuery q(side_);
    q.setForwardOnly(true);
    // The statement becomes a derived table, so the same binds apply in the same order.
    if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM (%1) km_rows").arg(sql_)))
        throw SqlError(q.lastError().text());
    for (int i = 0; i < binds_.size(); ++i)
        q.bindValue(i, binds_.at(i));
    if (!q.exec() || !q.next())
        throw SqlError(q.lastError().text());
    count_ = q.value(0).toInt();
    return count_;
}

const QVariant& SqlCursor::Value(int column) const
{
    // Rows out of the ring and bad columns give one shared empty value, so the returned reference
    // stays valid.
    if (!Available(pos_) || column < 0 || column >= columns_.count())
        return kNoValue;
    const auto& row = ring_[static_cast<std::size_t>(pos_ % kWindow)];
    return row[static_cast<std::size_t>(column)];
}

}  // namespace km
