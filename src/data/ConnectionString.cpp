/*
 * Reads connection strings of the form "key=value;..." and turns them into Qt driver settings. It
 * also reads, masks, removes or replaces the password entry. SplitPairs produces the ordered
 * key/value list that every function here uses. Join rebuilds a string from that list, so the
 * rewriting functions change only the pairs they touch. Keys are matched without regard to case
 * throughout.
 */
#include "data/ConnectionString.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPair>

namespace km {

namespace {

using Pair = QPair<QString, QString>;

// Splits "k=v;k2=v2" into pairs; values may be wrapped in double quotes or
// braces to hold a ";".
QList<Pair> SplitPairs(const QString& text)
{
    QList<Pair> out;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const int eq = text.indexOf(QLatin1Char('='), i);
        const int semi = text.indexOf(QLatin1Char(';'), i);
        // A segment with no '=' before the next ';' becomes a bare key with a null value, and Join
        // writes it back without an '='.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            const QString bare = text.mid(i, semi < 0 ? n - i : semi - i).trimmed();
            if (!bare.isEmpty())
                out.append({bare, QString()});
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        int j = eq + 1;
        while (j < n && text.at(j) == QLatin1Char(' '))
            ++j;
        QString value;
        const QChar open = j < n ? text.at(j) : QChar();
        // With "Data Source=\"a;b.db\"" the quoted value "a;b.db" keeps its ';'. A brace value
        // keeps its braces, for example "{x;y}". Without a closing mark, the value runs to the end
        // of the text.
        if (open == QLatin1Char('"') || open == QLatin1Char('{')) {
            const QChar close = open == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char('}');
            int end = text.indexOf(close, j + 1);
            if (end < 0)
                end = n;
            value = open == QLatin1Char('{') ? text.mid(j, end + 1 - j) : text.mid(j + 1, end - j - 1);
            j = end + 1;
            const int next = text.indexOf(QLatin1Char(';'), j);
            // Anything between the closing mark and the next ';' is dropped.
            i = next < 0 ? n : next + 1;
        } else {
            const int end = semi < 0 ? n : semi;
            value = text.mid(j, end - j).trimmed();
            i = end + 1;
        }
        out.append({key, value});
    }
    return out;
}

bool IsPasswordKey(const QString& key)
{
    return key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ||
           key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0;
}

QString Join(const QList<Pair>& pairs)
{
    QStringList parts;
    for (const auto& [k, v] : pairs)
        parts << (v.isNull() ? k : k + QLatin1Char('=') + v);
    return parts.join(QLatin1Char(';'));
}

QString Value(const QList<Pair>& pairs, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        for (const auto& [k, v] : pairs)
            if (k.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                return v;
    return QString();
}

QString ResolveFile(const QString& path, const QString& baseFolder)
{
    // Only a relative SQLite path with a base folder is joined to that folder. ":memory:" and
    // absolute paths stay as they are.
    if (path.isEmpty() || path == QLatin1String(":memory:") || QFileInfo(path).isAbsolute() || baseFolder.isEmpty())
        return path;
    return QDir(baseFolder).filePath(path);
}

QString DriverOfProvider(const QString& provider)
{
    const QString p = provider.toUpper();
    // A missing provider means SQLite. An unknown provider is passed through as the driver name,
    // so "QMYSQL" works too.
    if (p.isEmpty() || p.startsWith(QLatin1String("SQLITE")))
        return QStringLiteral("QSQLITE");
    if (p.startsWith(QLatin1String("POSTGRES")) || p.startsWith(QLatin1String("PGNP")))
        return QStringLiteral("QPSQL");
    if (p.startsWith(QLatin1String("MSDASQL")) || p == QLatin1String("ODBC"))
        return QStringLiteral("QODBC");
    return provider;
}

}  // namespace

ConnectionSettings ParseConnectionString(const QString& text, const QString& baseFolder)
{
    const QList<Pair> pairs = SplitPairs(text);
    ConnectionSettings s;
    s.User = Value(pairs, {"User ID", "User", "UID"});
    s.Password = Value(pairs, {"Password", "PWD"});
    const QString direct = Value(pairs, {"QtDriver"});
    // A QtDriver entry bypasses the provider mapping. An empty Port gives -1 and a non-numeric one
    // gives 0, and Open sets neither.
    if (!direct.isEmpty()) {
        s.Driver = direct.toUpper();
        s.Database = Value(pairs, {"Database"});
        s.Host = Value(pairs, {"Host"});
        const QString port = Value(pairs, {"Port"});
        s.Port = port.isEmpty() ? -1 : port.toInt();
        s.Options = Value(pairs, {"Options"});
    } else {
        s.Driver = DriverOfProvider(Value(pairs, {"Provider"}));
        if (s.Driver == QLatin1String("QPSQL")) {
            QString host = Value(pairs, {"Data Source", "Server", "Host"});
            // "db:5433" gives host "db" and port 5433. A leading colon, as in ":5433", is not
            // split because colon must be above 0.
            const int colon = host.lastIndexOf(QLatin1Char(':'));
            if (colon > 0) {
                s.Port = host.mid(colon + 1).toInt();
                host.truncate(colon);
            }
            s.Host = host;
            s.Database = Value(pairs, {"Initial Catalog", "Database"});
        } else if (s.Driver == QLatin1String("QODBC")) {
            // For ODBC, the whole string without Provider and password entries becomes the
            // database name passed to QODBC, while the password travels separately.
            QList<Pair> rest;
            for (const auto& p : pairs)
                if (p.first.compare(QLatin1String("Provider"), Qt::CaseInsensitive) != 0 && !IsPasswordKey(p.first))
                    rest.append(p);
            s.Database = Join(rest);
        } else {
            s.Database = Value(pairs, {"Data Source", "Database"});
        }
    }
    // Only SQLite paths are resolved against the folder, whichever branch chose the driver.
    if (s.Driver == QLatin1String("QSQLITE"))
        s.Database = ResolveFile(s.Database, baseFolder);
    return s;
}

QString MaskPassword(const QString& text)
{
    QList<Pair> pairs = SplitPairs(text);
    bool any = false;
    for (auto& p : pairs)
        if (IsPasswordKey(p.first)) {
            p.second = QLatin1String(kPasswordMask);
            any = true;
        }
    // Text without a password entry comes back unchanged. Otherwise it is rebuilt by Join.
    return any ? Join(pairs) : text;
}

QString StripPassword(const QString& text)
{
    QList<Pair> pairs = SplitPairs(text);
    const auto before = pairs.size();
    pairs.removeIf([](const Pair& p) { return IsPasswordKey(p.first); });
    // Text is returned unchanged when no password entry was removed.
    return pairs.size() == before ? text : Join(pairs);
}

QString PasswordOf(const QString& text) { return Value(SplitPairs(text), {"Password", "PWD"}); }

QString WithPassword(const QString& text, const QString& password)
{
    QList<Pair> pairs = SplitPairs(text);
    for (auto& p : pairs)
        if (IsPasswordKey(p.first)) {
            p.second = password;
            return Join(pairs);
        }
    pairs.append({QStringLiteral("Password"), password});
    return Join(pairs);
}

}  // namespace km
