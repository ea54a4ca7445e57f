/*
 * A dialog that edits a connection string either through per-provider fields or as raw text. The
 * constructor parses the given string to choose the provider and fill the fields. Only afterwards
 * does it connect the fields to compose(), so this initial filling does not rewrite the shown
 * string. From then on, each field edit rebuilds the shown string with the password masked.
 * ConnectionString() puts the real password from passwordE_ back whenever the shown password
 * equals the mask. The ODBC page's user and password fields mirror userE_ and passwordE_.
 */
#include "gui/ConnectionStringForm.h"

#include "data/Connection.h"
#include "data/ConnectionString.h"
#include "platform/Error.h"

#include <QDialogButtonBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The order matches both the combo box's items and the stacked pages, so one index selects both;
// pvTyped is the blank page.
enum Provider { pvSqlite, pvPostgres, pvOdbc, pvTyped };

// The value of a key of a connection string ("DSN", "UID" ...); empty when
// absent.
QString KeyValue(const QString& text, const QString& key)
{
    // Parts are split on ';' and empty ones skipped. A part counts only with a non-empty key
    // before its first '='. Keys match trimmed and case-insensitively, and the first match wins:
    // "DSN=x; UID = bob" gives "bob" for "uid".
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals > 0 && part.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.mid(equals + 1).trimmed();
    }
    return QString();
}

QWidget* Page(QWidget* parent, std::initializer_list<std::pair<const char*, QWidget*>> rows)
{
    auto* page = new QWidget(parent);
    auto* form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    for (const auto& [label, field] : rows)
        form->addRow(QString::fromUtf8(label), field);
    return page;
}

}  // namespace

TkmConnectionStringForm::TkmConnectionStringForm(const QString& text, const QString& baseFolder, QWidget* parent)
    : TkmModalForm(parent), baseFolder_(baseFolder), providerCB_(new QComboBox(this)), fileE_(new QLineEdit(this)),
      hostE_(new QLineEdit(this)), portE_(new QLineEdit(this)), databaseE_(new QLineEdit(this)),
      userE_(new QLineEdit(this)), passwordE_(new QLineEdit(this)), dsnE_(new QLineEdit(this)),
      connectionE_(new QLineEdit(this)), resultL_(new QLabel(this)), parts_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("TkmConnectionStringForm"));
    setWindowTitle(QStringLiteral("连接串"));
    const std::pair<QWidget*, const char*> names[] = {
        {providerCB_, "ProviderCB"}, {fileE_, "FileE"},         {hostE_, "HostE"},   {portE_, "PortE"},
        {databaseE_, "DatabaseE"},   {userE_, "UserE"},         {passwordE_, "PasswordE"}, {dsnE_, "DsnE"},
        {connectionE_, "ConnectionE"}, {resultL_, "ResultL"},
    };
    for (const auto& [widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));
    passwordE_->setEchoMode(QLineEdit::Password);
    providerCB_->addItems({QStringLiteral("SQLite"), QStringLiteral("PostgreSQL"), QStringLiteral("ODBC"),
                           QStringLiteral("其它 (直接输入连接串)")});
    auto* browseB = new QPushButton(QStringLiteral("..."), this);
    browseB->setObjectName(QStringLiteral("BrowseB"));
    auto* fileRow = new QWidget(this);
    auto* fileLayout = new QHBoxLayout(fileRow);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->addWidget(fileE_);
    fileLayout->addWidget(browseB);
    // The server's user and password serve PostgreSQL and ODBC alike; each
    // page shows them in its own place.
    auto* serverUser = new QLineEdit(this);
    auto* serverPassword = new QLineEdit(this);
    serverPassword->setEchoMode(QLineEdit::Password);
    // The pages are added in Provider order; the fourth is empty because a typed string has no
    // parts.
    parts_->addWidget(Page(this, {{"数据库文件", fileRow}}));
    parts_->addWidget(Page(this, {{"服务器", hostE_}, {"端口", portE_}, {"数据库", databaseE_}, {"用户", userE_},
                                  {"密码", passwordE_}}));
    parts_->addWidget(Page(this, {{"数据源 (DSN)", dsnE_}, {"用户", serverUser}, {"密码", serverPassword}}));
    parts_->addWidget(new QWidget(this));
    // ODBC keeps its user and password in the same fields as PostgreSQL.
    connect(serverUser, &QLineEdit::textEdited, userE_, &QLineEdit::setText);
    connect(serverPassword, &QLineEdit::textEdited, passwordE_, &QLineEdit::setText);
    connect(userE_, &QLineEdit::textChanged, serverUser, [serverUser](const QString& t) {
        if (serverUser->text() != t)
            serverUser->setText(t);
    });
    connect(passwordE_, &QLineEdit::textChanged, serverPassword, [serverPassword](const QString& t) {
        if (serverPassword->text() != t)
            serverPassword->setText(t);
    });

    auto* testB = new QPushButton(QStringLiteral("测试连接(&T)"), this);
    testB->setObjectName(QStringLiteral("TestB"));
    testB->setAutoDefault(false);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("提供者"), providerCB_);
    form->addRow(parts_);
    form->addRow(QStringLiteral("连接串"), connectionE_);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(testB);
    testRow->addWidget(resultL_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(testRow);
    layout->addWidget(OkCancelButtons());
    resize(520, sizeHint().height());

    // The parts of the string given; the whole string is shown with its
    // password masked, which stays in the password field.
    connectionE_->setText(km::MaskPassword(text));
    passwordE_->setText(km::PasswordOf(text));
    const km::ConnectionSettings settings = km::ParseConnectionString(text);
    // A string naming a Qt driver directly is always treated as typed, whatever driver it names.
    const bool direct = KeyValue(text, QStringLiteral("QtDriver")).size() > 0;
    Provider provider = pvTyped;
    if (!direct && settings.Driver == QLatin1String("QSQLITE")) {
        provider = pvSqlite;
        fileE_->setText(KeyValue(text, QStringLiteral("Data Source")));
    } else if (!direct && settings.Driver == QLatin1String("QPSQL")) {
        provider = pvPostgres;
        hostE_->setText(settings.Host);
        portE_->setText(settings.Port > 0 ? QString::number(settings.Port) : QString());
        databaseE_->setText(settings.Database);
        userE_->setText(settings.User);
        passwordE_->setText(settings.Password);
    } else if (!direct && settings.Driver == QLatin1String("QODBC")) {
        provider = pvOdbc;
        dsnE_->setText(KeyValue(text, QStringLiteral("DSN")));
        userE_->setText(KeyValue(text, QStringLiteral("UID")));
        passwordE_->setText(KeyValue(text, QStringLiteral("PWD")));
    }
    // Set before the currentIndexChanged connection below, so choosing the first page does not
    // call compose().
    providerCB_->setCurrentIndex(provider);
    parts_->setCurrentIndex(provider);

    connect(providerCB_, &QComboBox::currentIndexChanged, this, [this](int index) {
        parts_->setCurrentIndex(index);
        compose();
    });
    for (QLineEdit* part : {fileE_, hostE_, portE_, databaseE_, userE_, passwordE_, dsnE_})
        connect(part, &QLineEdit::textChanged, this, &TkmConnectionStringForm::compose);
    // Blocking the combo box means its handler does not run, so the stacked page is switched here
    // by hand. compose() does nothing for pvTyped, which leaves the typed text alone.
    connect(connectionE_, &QLineEdit::textEdited, this, [this] {
        // A string typed as a whole is taken as it is.
        const QSignalBlocker blocker(providerCB_);
        providerCB_->setCurrentIndex(pvTyped);
        parts_->setCurrentIndex(pvTyped);
    });
    connect(browseB, &QPushButton::clicked, this, &TkmConnectionStringForm::browse);
    connect(testB, &QPushButton::clicked, this, &TkmConnectionStringForm::test);
}

void TkmConnectionStringForm::compose()
{
    QStringList parts;
    // Values are trimmed, and a blank value leaves its key out entirely.
    auto add = [&parts](const char* key, const QString& value) {
        if (!value.trimmed().isEmpty())
            parts << QString::fromLatin1(key) + QLatin1Char('=') + value.trimmed();
    };
    switch (providerCB_->currentIndex()) {
    case pvSqlite:
        parts << QStringLiteral("Provider=SQLite");
        add("Data Source", fileE_->text());
        break;
    case pvPostgres:
        parts << QStringLiteral("Provider=PostgreSQL");
        // Host and port join as "db:5433"; without a port the host stands alone.
        add("Data Source", hostE_->text() + (portE_->text().trimmed().isEmpty() ? QString()
                                                                                  : QLatin1Char(':') + portE_->text().trimmed()));
        add("Initial Catalog", databaseE_->text());
        add("User ID", userE_->text());
        // The password never enters the shown string, only the mask.
        add("Password", passwordE_->text().isEmpty() ? QString() : QLatin1String(km::kPasswordMask));
        break;
    case pvOdbc:
        parts << QStringLiteral("Provider=MSDASQL");
        add("DSN", dsnE_->text());
        add("UID", userE_->text());
        add("PWD", passwordE_->text().isEmpty() ? QString() : QLatin1String(km::kPasswordMask));
        break;
    default:
        // A typed string is left exactly as the user wrote it.
        return;
    }
    connectionE_->setText(parts.join(QLatin1Char(';')));
}

QString TkmConnectionStringForm::ConnectionString() const
{
    const QString shown = connectionE_->text().trimmed();
    // Only a string whose password is exactly the mask gets the real one put back. A password the
    // user typed into the whole string is returned as typed.
    return km::PasswordOf(shown) == QLatin1String(km::kPasswordMask) ? km::WithPassword(shown, passwordE_->text())
                                                                     : shown;
}

QString TkmConnectionStringForm::TestConnection() const
{
    km::Connection connection;
    const QString folder = baseFolder_;
    // The lambda holds its own copy of the folder rather than a reference to the form.
    connection.BaseFolder = [folder] { return folder; };
    try {
        // Open then close; the first km::Error or standard exception ends the test and its message
        // is returned.
        connection.SetConnectionString(ConnectionString());
        connection.Open();
        connection.Close();
    } catch (const km::Error& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

void TkmConnectionStringForm::browse()
{
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("数据库文件"), baseFolder_,
                                                      QStringLiteral("SQLite (*.sqlite *.db *.sqlite3);;* (*)"));
    // A cancelled dialog leaves the field alone. A chosen name triggers compose() through
    // textChanged.
    if (!name.isEmpty())
        fileE_->setText(name);
}

void TkmConnectionStringForm::test()
{
    const QString problem = TestConnection();
    resultL_->setText(problem.isEmpty() ? QStringLiteral("连接成功") : problem);
}
