#pragma once

#include "gui/ModalForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

// The connection string of a database component, put together from its
// parts (an SQLite file, a PostgreSQL server, an ODBC data source, or a Qt
// driver directly) or typed as a whole, with a button that tries it.
class TkmConnectionStringForm : public TkmModalForm {
    Q_OBJECT
public:
    // `baseFolder`: where a relative database file is looked for (the
    // template's folder).
    TkmConnectionStringForm(const QString& text, const QString& baseFolder, QWidget* parent = nullptr);

    QString ConnectionString() const;
    // Opens a connection with the string: empty when it works, else why not.
    QString TestConnection() const;

private:
    void compose();
    void browse();
    void test();

    QString baseFolder_;
    QComboBox* providerCB_;
    QLineEdit* fileE_;
    QLineEdit* hostE_;
    QLineEdit* portE_;
    QLineEdit* databaseE_;
    QLineEdit* userE_;
    QLineEdit* passwordE_;
    QLineEdit* dsnE_;
    QLineEdit* connectionE_;
    QLabel* resultL_;
    QStackedWidget* parts_;
};
