/*
 * Wraps one Qt database registration per Connection under a name made unique by a process-wide
 * counter. Open parses the connection string, finds a password, and registers and opens the
 * database. For drivers other than SQLite, CursorDatabase clones that registration once per user
 * object, so each dataset reads through a connection of its own. Close, ReleaseCursorDatabase and
 * the destructor close those clones and remove their registrations again.
 */
#include "data/Connection.h"

#include "data/SqlError.h"

#include <QFileInfo>
#include <QSqlError>

#include <atomic>

namespace km {

namespace {

QString UniqueConnectionName()
{
    // The counter is shared by main connections and cursor clones, because all of them register in
    // Qt's single, process-wide list of connection names.
    static std::atomic<int> serial{0};
    return QStringLiteral("km_connection_%1").arg(++serial);
}

}  // namespace

Connection::Connection(QObject* owner) : QObject(owner), connectionName_(UniqueConnectionName()) {}

Connection::~Connection()
{
    // Close releases the cursor connections only while connected, so the destructor releases any
    // that remain itself.
    Close();
    for (const QObject* user : cursorConnections_.keys())
        ReleaseCursorDatabase(user);
    if (db_.isValid()) {
        // The handle is emptied before removeDatabase because Qt warns when a connection is
        // removed while a QSqlDatabase still refers to it.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

void Connection::SetConnectionString(const QString& text)
{
    // Setting the same text keeps an open connection. Changed text closes it, so the next Open
    // uses the new settings.
    if (text == text_)
        return;
    Close();
    text_ = text;
}

void Connection::Open()
{
    if (Connected())
        return;
    const ConnectionSettings s = ParseConnectionString(text_, BaseFolder ? BaseFolder() : QString());
    if (!QSqlDatabase::isDriverAvailable(s.Driver))
        throw SqlError(QStringLiteral("Database driver not available: ") + s.Driver);
    // The existence check stops a missing SQLite file from being created empty by opening it.
    // ":memory:" is exempt.
    if (s.Driver == QLatin1String("QSQLITE") && s.Database != QLatin1String(":memory:") &&
        !QFileInfo::exists(s.Database))
        throw SqlError(QStringLiteral("Database file not found: ") + s.Database);
    QString password = s.Password;
    if (password.isEmpty())
        password = qEnvironmentVariable("KM_DB_PASSWORD");
    // The prompt is used only when LoginPrompt is set and a prompt is supplied. An empty answer is
    // accepted, but a cancel raises.
    if (password.isEmpty() && LoginPrompt && PasswordPrompt) {
        const std::optional<QString> answer = PasswordPrompt();
        if (!answer)
            throw SqlError(QStringLiteral("Login cancelled"));
        password = *answer;
    }
    // A previous registration under the same name is removed before a new one is added, so
    // reopening with new settings starts fresh.
    if (db_.isValid()) {
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
    db_ = QSqlDatabase::addDatabase(s.Driver, connectionName_);
    db_.setDatabaseName(s.Database);
    if (!s.Host.isEmpty())
        db_.setHostName(s.Host);
    if (s.Port > 0)
        db_.setPort(s.Port);
    db_.setUserName(s.User);
    db_.setPassword(password);
    db_.setConnectOptions(s.Options);
    if (!db_.open()) {
        QString message = db_.lastError().text();
        // The password is masked wherever the driver's error text echoes it.
        if (!password.isEmpty())
            message.replace(password, QLatin1String(kPasswordMask));
        db_.setPassword(QString());
        throw SqlError(QStringLiteral("Cannot connect: ") + message);
    }
}

void Connection::Close()
{
    if (!Connected())
        return;
    // Disconnected is emitted before anything closes, while listeners can still use the
    // connection.
    emit Disconnected();
    for (const QObject* user : cursorConnections_.keys())
        ReleaseCursorDatabase(user);
    db_.close();
}

QSqlDatabase Connection::CursorDatabase(const QObject* user)
{
    if (!Connected())
        Open();
    // SQLite gets the shared handle and keeps no entry per user.
    if (db_.driverName() == QLatin1String("QSQLITE"))
        return db_;
    if (const auto it = cursorConnections_.constFind(user); it != cursorConnections_.constEnd()) {
        // An existing clone is reused only while it is still open; otherwise a new clone is made
        // under a fresh name.
        QSqlDatabase own = QSqlDatabase::database(*it, false);
        if (own.isOpen())
            return own;
    }
    const QString name = UniqueConnectionName();
    QSqlDatabase own = QSqlDatabase::cloneDatabase(db_, name);
    if (!own.open()) {
        QString message = own.lastError().text();
        if (!db_.password().isEmpty())
            message.replace(db_.password(), QLatin1String(kPasswordMask));
        own = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw SqlError(QStringLiteral("Cannot connect: ") + message);
    }
    cursorConnections_.insert(user, name);
    return own;
}

void Connection::ReleaseCursorDatabase(const QObject* user)
{
    const QString name = cursorConnections_.take(user);
    if (name.isEmpty())
        return;
    {
        // The scope ends the local handle before removeDatabase, so the connection is no longer
        // referenced when it is removed.
        QSqlDatabase own = QSqlDatabase::database(name, false);
        own.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QStringList Connection::TableNames() const
{
    // Returns an empty list rather than opening the connection.
    if (!Connected())
        return {};
    QStringList names = db_.tables(QSql::Tables);
    names.sort(Qt::CaseInsensitive);
    return names;
}

}  // namespace km
