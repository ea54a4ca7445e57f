#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The print dialog: the printer (the platform's printers, and a PDF file),
// its properties, the copies and their collation, the pages (all, the
// current one, or a page list) and which of them (all, odd, even).
// Choosing a printer makes it current in the printer model; closing
// without OK takes the printer chosen before back.
class TkmPrintForm : public QDialog {
    Q_OBJECT
public:
    enum PageChoice { AllPages, CurrentPage, PageList };

    TkmPrintForm(int copies, bool collate, int currentPage, QWidget* parent = nullptr);
    ~TkmPrintForm() override;

    int Copies() const;
    bool Collate() const;
    // 0 all, 1 odd, 2 even.
    int WhichPages() const;
    PageChoice Pages() const;
    // The page list the choice stands for: empty for all pages.
    QString PageListText() const;
    // The PDF file entry is chosen instead of a printer.
    bool ToFile() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choosePrinter(int item);
    void showProperties();
    void stepCopies(int step);
    void paintSheets();

    int currentPage_;
    int printerBefore_;
    QComboBox* cb1_;
    QPushButton* propButton_;
    QLineEdit* e1_;
    QToolButton* up_;
    QToolButton* down_;
    QCheckBox* collateCB_;
    QLabel* label3_;
    QLabel* pb1_;
    QRadioButton* rb1_;
    QRadioButton* rb2_;
    QRadioButton* rb3_;
    QLineEdit* e2_;
    QComboBox* cb2_;
};
