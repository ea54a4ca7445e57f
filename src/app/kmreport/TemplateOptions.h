#pragma once

#include "formats/ReportDocument.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>
#include <utility>

class TkmReport;

namespace kmreport {

// A property of an object to set, as "--set OBJECT.PROPERTY=VALUE" names it.
struct PropertySetting {
    QString object;
    QString property;
    QString value;
};

// The options of every command that prepares a template: "--password P"
// answers its password form, "--var NAME=VALUE" sets a dictionary variable
// to an expression before the report is prepared, "--set
// OBJECT.PROPERTY=VALUE" answers a control of a dialog page.
struct TemplateOptions {
    static constexpr const char* kUsage = "[--password P] [--var NAME=VALUE]... [--set OBJECT.PROPERTY=VALUE]...";

    std::optional<QString> password;
    QList<std::pair<QString, QString>> variables;
    QList<PropertySetting> settings;

    // Takes the option at args[i] with its value (i moves past it) when it
    // is one of these; raises UsageError when its value is missing or wrong.
    bool Take(const QStringList& args, qsizetype& i);
    bool Given() const { return password.has_value() || !variables.isEmpty() || !settings.isEmpty(); }

    // The help lines of the options.
    static void Help(QTextStream& out);
};

// Cancelled: the preparation was called off, or a --set names an object or
// property the template does not have (exit status 2 either way).
enum class Prepared { Ready, Failed, Cancelled };

// Loads a template (.kmf, or .kmt with its description), sets the
// variables and the controls' properties and prepares it, with
// TkmReport::TryPrepare or with `prepare` when one is given. What went wrong
// has been said once: on `err` (a bad setting or a cancel, after `who`:
// "kmreport export: ..."), or by the report through the console (load and
// evaluation errors).
Prepared PrepareTemplate(TkmReport& report, const QString& fileName, const TemplateOptions& options,
                         const QString& who, QTextStream& err, const std::function<TkmPrepareResult()>& prepare = {});

}  // namespace kmreport
