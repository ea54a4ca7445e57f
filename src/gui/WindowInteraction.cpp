/*
 * Carries out the program's questions, messages, file choices and progress windows with Qt
 * dialogs, each parented to the active window. It remembers the open progress form and the open
 * dialog page form in QPointer fields, which clear themselves when the form is destroyed.
 * RunProgress and ShowDialogPage save the outer form and restore it afterwards, so nested calls
 * return to the form that was open before. SetProgressText, ProcessPendingEvents and
 * SetDialogResult act on whatever form is current and do nothing without one.
 */
#include "gui/WindowInteraction.h"

#include "gui/ControlFace.h"
#include "gui/DialogPageForm.h"
#include "gui/ExportOptionsForm.h"
#include "gui/FontForm.h"
#include "gui/PasswordForm.h"
#include "gui/ProgressForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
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

// This is null when no window of the application is active; the dialogs are then top-level.
QWidget* TkmWindowInteraction::parentWindow() { return QApplication::activeWindow(); }

void TkmWindowInteraction::ShowError(const QString& caption, const QString& text)
{
    // Each carriage return becomes a newline, so "a\r\nb" shows with an empty line between a and
    // b.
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

int TkmWindowInteraction::AskYesNoCancel(const QString& caption, const QString& text)
{
    switch (QMessageBox::question(parentWindow(), caption, text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    // Cancel, Escape and closing the box all give mrCancel.
    default: return mrCancel;
    }
}

std::optional<TkmChosenFile> TkmWindowInteraction::ChooseFile(TkmFileDialogKind kind, const QString& caption,
                                                              const QStringList& filters, int filterIndex,
                                                              const QString& fileName)
{
    QFileDialog dialog(parentWindow(), caption);
    dialog.setObjectName(kind == TkmFileDialogKind::Open ? QStringLiteral("OpenDialog")
                                                         : QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(kind == TkmFileDialogKind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(kind == TkmFileDialogKind::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // A filter index out of range is ignored and the dialog keeps its first filter.
    if (filterIndex >= 0 && filterIndex < filters.size())
        dialog.selectNameFilter(filters.at(filterIndex));
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The filter index returned is that of the filter in use, or 0 when it is not found among the
    // given filters.
    return TkmChosenFile{dialog.selectedFiles().first(),
                         std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())))};
}

std::optional<QString> TkmWindowInteraction::AskPassword()
{
    TkmPasswForm form(parentWindow());
    // Any result of the form but mrOk counts as cancelled.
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
    // Kept so that a progress run inside another one gives the outer form back when it ends.
    const QPointer<TkmProgressForm> outer = progress_;
    TkmProgressForm form(caption, work, terminated, parentWindow());
    progress_ = &form;
    const int result = form.Run();
    progress_ = outer;
    // A stop flag set during the run wins, even when the form itself returned mrOk.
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
    // Copies the cancel of the current progress form into the caller's flag after pending input
    // has been handled.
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
    // While it is hidden, the progress window's parent takes over as the page's parent.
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
        // A nonzero result of activate ends the page without showing it; only 0 opens it modally.
        if (result == 0)
            result = form.exec();
    } catch (...) {
        dialog_ = outer;
        // The progress pointer is checked again because the progress form may have been destroyed
        // while the page was open.
        if (progressShown && progress)
            progress->show();
        throw;
    }
    dialog_ = outer;
    if (progressShown && progress)
        progress->show();
    // A page that ends with 0 counts as cancelled.
    return result == 0 ? mrCancel : result;
}

void TkmWindowInteraction::SetDialogResult(int modalResult)
{
    // With no dialog page open the result is dropped.
    if (dialog_)
        dialog_->SetModalResult(modalResult);
}

std::optional<km::Font> TkmWindowInteraction::ChooseFont(const km::Font& font)
{
    TkmFontForm form(font, parentWindow());
    // Any result but mrOk counts as cancelled, and the font is left unchanged.
    if (form.exec() != mrOk)
        return std::nullopt;
    return form.ChosenFont();
}
