#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

// The modal progress window of long work (preparing, exporting, printing):
// two labels and a cancel button. Run shows the window and starts the work
// once the window is up; the work lets input through after each page, so
// the cancel button, which sets the caller's stop flag, is seen and the
// window never freezes.
class TkmProgressForm : public QDialog {
    Q_OBJECT
public:
    TkmProgressForm(const QString& caption, std::function<int()> work, bool& terminated, QWidget* parent = nullptr);

    // Shows the window modally, runs the work inside it and returns its
    // result: mrOk when done, mrCancel when cancelled. An exception of the
    // work closes the window and goes on to the caller.
    int Run();
    void SetText(const QString& text);
    bool Cancelled() const { return cancelled_; }

protected:
    void reject() override;

private:
    void runWork();

    QLabel* label1_;
    QLabel* label2_;
    QPushButton* button1_;
    std::function<int()> work_;
    bool& terminated_;
    bool cancelled_ = false;
    bool running_ = false;
    std::exception_ptr error_;
};
