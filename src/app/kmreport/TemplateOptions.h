#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>
#include <utility>

class TkmReport;

namespace kmreport {

// The options of every command that prepares a template: "--password P"
// answers its password form, "--var NAME=VALUE" sets a dictionary variable
// to an expression before the report is prepared.
struct TemplateOptions {
    static constexpr const char* kUsage = "[--password P] [--var NAME=VALUE]...";

    std::optional<QString> password;
    QList<std::pair<QString, QString>> variables;

    // Takes the option at args[i] with its value (i moves past it) when it
    // is one of these; raises UsageError when its value is missing or wrong.
    bool Take(const QStringList& args, qsizetype& i);
    bool Given() const { return password.has_value() || !variables.isEmpty(); }

    // The help lines of the two options.
    static void Help(QTextStream& out);
};

enum class Prepared { Ready, Failed, Cancelled };

// Loads a template (.kmf, or .kmt with its description), sets the
// variables and prepares it, with TkmReport::Prepare or with `prepare` when
// one is given (true when the pages were built). What went wrong goes to
// `err` after `who` ("kmreport export: ..."); evaluation errors have been
// shown already.
Prepared PrepareTemplate(TkmReport& report, const QString& fileName, const TemplateOptions& options,
                         const QString& who, QTextStream& err, const std::function<bool()>& prepare = {});

}  // namespace kmreport
