#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

// Asks for the text the preview is to find: the text, whether letter case
// matters, and whether the search starts on the first or the current page.
class TkmPreviewSearchForm : public QDialog {
    Q_OBJECT
public:
    explicit TkmPreviewSearchForm(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);
    bool CaseSensitive() const;
    bool FromFirstPage() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* edit1_;
    QCheckBox* cb1_;
    QRadioButton* rb1_;
    QRadioButton* rb2_;
};
