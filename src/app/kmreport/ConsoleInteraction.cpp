/*
 * Stands in for the user on the command line. Messages go to stderr through one text stream, and
 * every question gets a fixed answer: No for yes/no, the preset password, and nothing for input
 * boxes. RunProgress installs a SIGINT handler while the work runs. The handler only sets an
 * atomic flag, and TakeInterrupt reads and clears it, so a Ctrl+C becomes `terminated` either in
 * ProcessPendingEvents during the work or in RunProgress after it. progressShown_ marks a progress
 * line that was left without a newline, so the next output ends it first.
 */
#include "kmreport/ConsoleInteraction.h"

#include "model/Page.h"
#include "platform/Error.h"
#include "platform/KmLocale.h"

#include <QStringList>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// The signal handler sets this flag; exchange in TakeInterrupt reads and clears it in one step, so
// each press is reported only once.
std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int) { interrupted.store(true); }

}  // namespace

// Progress lines are written only when stderr is a terminal; when stderr is redirected it gets no
// carriage-return rewrites.
TkmConsoleInteraction::TkmConsoleInteraction() : err_(stderr), progressToTerminal_(isatty(STDERR_FILENO) != 0) {}

TkmConsoleInteraction::~TkmConsoleInteraction() = default;

bool TkmConsoleInteraction::TakeInterrupt() { return interrupted.exchange(false); }

void TkmConsoleInteraction::ShowError(const QString& caption, const QString& text)
{
    // A message box's paragraphs become lines; its blank lines are left out.
    const QStringList lines =
        QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A progress line was left without a newline, so it is ended first and the message starts on
    // its own line.
    if (progressShown_) {
        err_ << Qt::endl;
        progressShown_ = false;
    }
    err_ << caption << ": " << lines.join(QLatin1Char('\n')) << Qt::endl;
}

void TkmConsoleInteraction::ShowMessage(const QString& caption, const QString& text) { ShowError(caption, text); }

bool TkmConsoleInteraction::AskYesNo(const QString& caption, const QString& text)
{
    // No prompt is shown: the question is echoed with the answer No, and false is returned.
    err_ << caption << ": " << text << " -> No" << Qt::endl;
    return false;
}

// Gives the value from SetPassword, or nullopt when none was set.
std::optional<QString> TkmConsoleInteraction::AskPassword() { return password_; }

std::optional<QString> TkmConsoleInteraction::InputBox(const QString&, const QString&, const QString&)
{
    return std::nullopt;
}

int TkmConsoleInteraction::RunProgress(const QString& caption, const std::function<int()>& work, bool& terminated)
{
    // Ctrl+C during the work asks it to stop, the way the cancel button does.
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // The previous SIGINT disposition is saved so that both the normal path and the exception path
    // can put it back.
    sigaction(SIGINT, &action, &previous);
    // A press from before this run is dropped so that it cannot cancel this run.
    interrupted.store(false);
    if (progressToTerminal_ && !caption.isEmpty())
        err_ << caption << Qt::endl;
    int result = mrCancel;
    try {
        result = work();
    } catch (...) {
        // The old handler is restored before rethrowing, so SIGINT does not stay on this handler
        // once the work has ended.
        sigaction(SIGINT, &previous, nullptr);
        throw;
    }
    sigaction(SIGINT, &previous, nullptr);
    if (progressShown_) {
        err_ << Qt::endl;
        progressShown_ = false;
    }
    // A press that came after the work's last ProcessPendingEvents is still caught here;
    // `terminated` then overrides the work's result with mrCancel.
    if (TakeInterrupt())
        terminated = true;
    return terminated ? mrCancel : result;
}

void TkmConsoleInteraction::SetProgressText(const QString& text)
{
    if (!progressToTerminal_)
        return;
    // The carriage return goes back to column one, and ESC[K erases the rest of the line, so a
    // shorter text leaves no tail from the previous one. The flush is needed because there is no
    // newline.
    err_ << '\r' << text << "\x1b[K" << Qt::flush;
    progressShown_ = true;
}

void TkmConsoleInteraction::ProcessPendingEvents(bool& terminated)
{
    if (TakeInterrupt())
        terminated = true;
}

int TkmConsoleInteraction::ShowDialogPage(TkmPage& page, const std::function<int()>& activate)
{
    const int result = activate();
    // A nonzero activation result is returned as it is, and no answers are applied.
    if (result != 0)
        return result;
    for (const kmreport::PropertySetting& answer : answers_) {
        TkmView* view = page.FindObject(answer.object);
        // Answers that name objects not on this page are skipped, so one answer list can serve
        // every dialog page.
        if (!view)
            continue;
        try {
            view->AssignProperty(answer.property, km::Variant(answer.value));
        } catch (const km::Error& error) {
            ShowError(LoadText(km::txt::ErrorCaption), answer.object + QLatin1Char('.') + answer.property + QStringLiteral(": ")
                                                           + error.message());
        }
    }
    return mrOk;
}
