#include "gui/WindowInteraction.h"

#include "gui/ControlFace.h"
#include "gui/DialogPageForm.h"
#include "gui/ExportOptionsForm.h"
#include "gui/PasswordForm.h"
#include "gui/ProgressForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

TkmWindowInteraction::TkmWindowInteraction()
{
    // Where there are windows, the designer draws dialog controls as their
    // widgets look.
    InstallControlRenderer();
}

TkmWindowInteraction::~TkmWindowInteraction() = default;

QWidget* TkmWindowInteraction::parentWindow() { return QApplication::activeWindow(); }

void TkmWindowInteraction::ShowError(const QString& caption, const QString& text)
{
    QMessageBox::critical(parentWindow(), caption, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void TkmWindowInteraction::ShowMessage(const QString& caption, const QString& text)
{
    QMessageBox::information(parentWindow(), caption, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

bool TkmWindowInteraction::AskYesNo(const QString& caption, const QString& text)
{
    return QMessageBox::question(parentWindow(), caption, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

std::optional<QString> TkmWindowInteraction::AskPassword()
{
    TkmPasswForm form(parentWindow());
    if (form.exec() != mrOk)
        return std::nullopt;
    return form.Password();
}

std::optional<QString> TkmWindowInteraction::InputBox(const QString& caption, const QString& prompt,
                                                      const QString& defaultText)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentWindow(), caption, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

int TkmWindowInteraction::RunProgress(const QString& caption, const std::function<int()>& work, bool& terminated)
{
    const QPointer<TkmProgressForm> outer = progress_;
    TkmProgressForm form(caption, work, terminated, parentWindow());
    progress_ = &form;
    const int result = form.Run();
    progress_ = outer;
    return terminated ? mrCancel : result;
}

void TkmWindowInteraction::SetProgressText(const QString& text)
{
    if (progress_)
        progress_->SetText(text);
}

void TkmWindowInteraction::ProcessPendingEvents(bool& terminated)
{
    // The progress window's cancel button sets the flag it was given; other
    // input (a preview's cancel) goes through here as well.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (progress_ && progress_->Cancelled())
        terminated = true;
}

int TkmWindowInteraction::AskExportOptions(TkmExportFilter& filter)
{
    return AskFilterOptions(filter, parentWindow());
}

void TkmWindowInteraction::OpenDocument(const QString& fileName)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

int TkmWindowInteraction::ShowDialogPage(TkmPage& page, const std::function<int()>& activate)
{
    // The progress window steps aside while the page asks.
    const QPointer<TkmProgressForm> progress = progress_;
    const bool progressShown = progress && progress->isVisible();
    QWidget* parent = progressShown ? progress->parentWidget() : parentWindow();
    if (progressShown)
        progress->hide();
    const QPointer<TkmDialogPageForm> outer = dialog_;
    TkmDialogPageForm form(page, parent);
    dialog_ = &form;
    int result = mrCancel;
    try {
        result = activate();
        if (result == 0)
            result = form.exec();
    } catch (...) {
        dialog_ = outer;
        if (progressShown && progress)
            progress->show();
        throw;
    }
    dialog_ = outer;
    if (progressShown && progress)
        progress->show();
    return result == 0 ? mrCancel : result;
}

void TkmWindowInteraction::SetDialogResult(int modalResult)
{
    if (dialog_)
        dialog_->SetModalResult(modalResult);
}
