/*
 * Wraps a km::Connection as a non-visual dialog control, mapping the inspector properties
 * Connected, DatabaseName and LoginPrompt onto it and storing them in the template record.
 * Passwords stay out of both views: the inspector reads a masked connection string and the stored
 * record a stripped one. SetDatabaseName turns a masked entry back into the password already held.
 * Loading sets the string and prompt flag first, then tries to reconnect and logs a failure
 * instead of passing it on.
 */
#include "dialogs/AdoDatabase.h"

#include "dialogs/ControlPictures.h"

#include "platform/Interaction.h"
#include "formats/ReportDocument.h"
#include "data/Components.h"
#include "data/ConnectionString.h"
#include "dialogs/DataComponentLog.h"
#include "model/EngineState.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

#include <QFileInfo>

namespace {

// Case-insensitive name test shared by the property dispatchers. Callers write the expected name
// in upper case, though the comparison does not depend on that.
bool Is(const QString& name, const char* upper) { return name.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0; }

}  // namespace

// The connection is created under DialogForm and published as this control's DataComponent.
TkmADODatabase::TkmADODatabase() : connection_(std::make_unique<km::Connection>(&DialogForm()))
{
    NamePrefix = QStringLiteral("Database");
    Flags |= 0x4000;
    DataComponent = connection_.get();
    // The connection reaches the user and the file system only through these callbacks. BaseFolder
    // gives the current report's template folder, or an empty string when there is no report or it
    // has no file name.
    connection_->PasswordPrompt = [] { return Interaction().AskPassword(); };
    connection_->BaseFolder = [] {
        const TkmReportDocument* report = Engine().CurrentReport;
        return report && !report->FileName.isEmpty() ? QFileInfo(report->FileName).absolutePath() : QString();
    };
}

TkmADODatabase::~TkmADODatabase() = default;

QImage TkmADODatabase::Icon() const { return ControlPicture(ClassName()); }

void TkmADODatabase::RegisterProperties()
{
    TkmNonVisualControl::RegisterProperties();
    AddProperty(QStringLiteral("Connected"), pdBoolean);
    AddProperty(QStringLiteral("DatabaseName"), pdString | pdEditor, QStringLiteral("ConnectionStringEditor"));
    AddProperty(QStringLiteral("LoginPrompt"), pdBoolean);
}

// When the entered text carries the mask as its password, the password of the current string is
// put back. If no password is held, the password is removed instead, so the mask itself never
// becomes the password.
void TkmADODatabase::SetDatabaseName(const QString& text)
{
    const QString current = connection_->ConnectionString();
    QString next = text;
    if (km::PasswordOf(text) == QLatin1String(km::kPasswordMask))
        next = km::PasswordOf(current).isEmpty() ? km::StripPassword(text)
                                                  : km::WithPassword(text, km::PasswordOf(current));
    connection_->SetConnectionString(next);
}

void TkmADODatabase::SetConnected(bool connected) { connection_->SetConnected(connected); }

// Names not handled here go to the base control, so shared properties keep working.
void TkmADODatabase::AssignProperty(const QString& name, const km::Variant& value)
{
    if (Is(name, "CONNECTED"))
        SetConnected(value.toBool());
    else if (Is(name, "DATABASENAME"))
        SetDatabaseName(value.toString());
    else if (Is(name, "LOGINPROMPT"))
        connection_->LoginPrompt = value.toBool();
    else
        TkmNonVisualControl::AssignProperty(name, value);
}

km::Variant TkmADODatabase::ReadProperty(const QString& name)
{
    if (Is(name, "CONNECTED"))
        return connection_->Connected();
    // Scripts and the inspector see the password masked, which is why SetDatabaseName has to
    // recognise the mask on the way back in.
    if (Is(name, "DATABASENAME"))
        return km::MaskPassword(connection_->ConnectionString());
    if (Is(name, "LOGINPROMPT"))
        return connection_->LoginPrompt;
    return TkmNonVisualControl::ReadProperty(name);
}

// Reads in the order WriteRecord writes: the base record, connection string, login-prompt byte,
// then connected byte.
void TkmADODatabase::ReadRecord(km::StreamReader& s)
{
    TkmNonVisualControl::ReadRecord(s);
    connection_->setObjectName(Name);
    connection_->SetConnectionString(s.ReadVersionedString());
    connection_->LoginPrompt = s.ReadByte() != 0;
    // The connection string and prompt flag are set before connecting, since opening uses them.
    const bool connected = s.ReadByte() != 0;
    try {
        SetConnected(connected);
    } catch (const std::exception& error) {
        // Stays closed; the template still loads.
        qCWarning(lcDataComponents).noquote() << Name << "is not connected:" << error.what();
    }
}

void TkmADODatabase::WriteRecord(km::StreamWriter& s) const
{
    TkmNonVisualControl::WriteRecord(s);
    // The password is never stored; it comes from the environment or the
    // login prompt when the template is opened.
    s.WriteString(km::StripPassword(connection_->ConnectionString()));
    s.WriteBoolean(connection_->LoginPrompt);
    // The connected state is stored so that ReadRecord tries to reconnect when the template loads.
    s.WriteBoolean(connection_->Connected());
}

// Repeats the naming done in ReadRecord once the whole template has been read.
void TkmADODatabase::AfterTemplateLoad() { connection_->setObjectName(Name); }
