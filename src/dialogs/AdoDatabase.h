#pragma once

#include "data/Connection.h"
#include "model/Control.h"

#include <memory>

// A database connection on a dialog page. The connection component is named
// like the view and belongs to DialogForm, where tables and queries find it.
class TkmADODatabase : public TkmNonVisualControl {
public:
    TkmADODatabase();
    ~TkmADODatabase() override;

    QString ClassName() const override { return QStringLiteral("TkmADODatabase"); }
    QImage Icon() const override;

    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;
    void AfterTemplateLoad() override;

    km::Connection& Connection() const { return *connection_; }
    // Sets the connection string; a password shown masked ("****") keeps
    // the password already set.
    void SetDatabaseName(const QString& text);
    // Opens or closes. A relative database file is resolved against the
    // folder of the current report's template.
    void SetConnected(bool connected);

private:
    std::unique_ptr<km::Connection> connection_;
};
