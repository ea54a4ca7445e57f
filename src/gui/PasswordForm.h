#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The password form: asks for the password of a protected template.
class TkmPasswForm : public QDialog {
    Q_OBJECT
public:
    explicit TkmPasswForm(QWidget* parent = nullptr, const QString& prompt = QString());

    QString Password() const;

private:
    QLabel* l1_;
    QLineEdit* e1_;
};
