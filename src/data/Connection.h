#pragma once

#include "data/ConnectionString.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace km {

// A database connection named by a connection string. The password is
// taken from the string, else from the environment variable
// KM_DB_PASSWORD, else (with LoginPrompt) from PasswordPrompt.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject* owner = nullptr);
    ~Connection() override;

    void SetConnectionString(const QString& text);
    const QString& ConnectionString() const { return text_; }
    bool LoginPrompt = false;
    // Folder against which a relative SQLite file is resolved, asked when
    // the connection opens.
    std::function<QString()> BaseFolder;
    // Asks the user for a password; nothing when cancelled.
    std::function<std::optional<QString>()> PasswordPrompt;

    bool Connected() const { return db_.isValid() && db_.isOpen(); }
    // Raises SqlError (without the password) when the connection fails.
    void Open();
    void Close();
    void SetConnected(bool connected) { connected ? Open() : Close(); }

    QSqlDatabase Database() const { return db_; }
    // The connection a dataset reads its rows through. Drivers that lose a
    // result still being fetched when another statement runs on the same
    // connection (PostgreSQL, ODBC) give every dataset a connection of its
    // own, opened with the same settings; SQLite shares this one.
    QSqlDatabase CursorDatabase(const QObject* user);
    void ReleaseCursorDatabase(const QObject* user);
    QString DriverName() const { return db_.isValid() ? db_.driverName() : QString(); }
    QStringList TableNames() const;

signals:
    void Disconnected();

private:
    QString text_;
    QString connectionName_;
    QSqlDatabase db_;
    QHash<const QObject*, QString> cursorConnections_;
};

}  // namespace km
