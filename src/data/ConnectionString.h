#pragma once

#include <QString>

namespace km {

// What a connection string names, mapped onto a Qt SQL driver.
//
// Two forms are accepted:
//  - the ADO form "Provider=SQLite;Data Source=/data/shop.sqlite;User ID=..;
//    Password=..": Provider SQLite (the default when no provider is named),
//    PostgreSQL (Data Source "host" or "host:port", Initial Catalog the
//    database) or MSDASQL (everything but the provider goes to ODBC);
//  - the direct form "QtDriver=QPSQL;Database=shop;Host=..;Port=..;User=..;
//    Password=..;Options=.." naming the Qt driver and its settings.
// A relative SQLite file path is resolved against baseFolder.
struct ConnectionSettings {
    QString Driver;  // Qt driver name: QSQLITE, QPSQL, QODBC...
    QString Database;
    QString Host;
    int Port = -1;
    QString User;
    QString Password;
    QString Options;
};

ConnectionSettings ParseConnectionString(const QString& text, const QString& baseFolder = QString());

// The text with the value of every password key replaced by asterisks.
QString MaskPassword(const QString& text);
// The text without its password key.
QString StripPassword(const QString& text);
// The password key's value, empty when there is none.
QString PasswordOf(const QString& text);
// The text with the password key set to `password` (added when missing).
QString WithPassword(const QString& text, const QString& password);

inline constexpr const char* kPasswordMask = "****";

}  // namespace km
