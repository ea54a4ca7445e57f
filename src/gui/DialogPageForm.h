#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class TkmControlFaceBase;
class TkmPage;

// The window of a dialog page while a report is prepared: the page's
// caption, colour, bounds, border and position, with a face for each of its
// visual controls. Buttons with a modal result close it with that result
// (the button with result 1 answers Enter); Escape clicks the cancel button
// and, like the close box, cancels; a script may set the modal result.
class TkmDialogPageForm : public QDialog {
    Q_OBJECT
public:
    explicit TkmDialogPageForm(TkmPage& page, QWidget* parent = nullptr);
    ~TkmDialogPageForm() override;

    // A script set the modal result: while a button is being clicked the
    // result replaces the button's own; otherwise a result other than 0
    // closes the window.
    void SetModalResult(int result);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void placeControls();

    TkmPage& page_;
    std::vector<std::unique_ptr<TkmControlFaceBase>> faces_;
    // The result a button click ends with, while the click is handled.
    int clickResult_ = 0;
    bool inButtonClick_ = false;
};
