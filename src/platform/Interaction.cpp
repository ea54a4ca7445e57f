/*
 * Holds the process-wide interaction object and supplies the base class's fallbacks and the
 * unattended implementation. current() keeps a function-local static that starts as a
 * TkmUnattendedInteraction, so Interaction() has an object before any front end installs one;
 * SetInteraction swaps in a replacement and hands the old one back. The unattended methods log
 * through the "km.interaction" category and decline questions and forms.
 */
#include "platform/Interaction.h"

#include "platform/Font.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcInteraction, "km.interaction")

std::unique_ptr<TkmInteraction>& current()
{
    static std::unique_ptr<TkmInteraction> interaction = std::make_unique<TkmUnattendedInteraction>();
    return interaction;
}

}  // namespace

// The script's modal result wins; a script that set none (0) leaves the page confirmed as mrOk.
int TkmInteraction::ShowDialogPage(TkmPage&, const std::function<int()>& activate)
{
    const int result = activate();
    return result != 0 ? result : mrOk;
}

void TkmInteraction::SetDialogResult(int) {}

int TkmInteraction::AskExportOptions(TkmExportFilter&) { return mrOk; }

// Only mrYes or mrNo come from this fallback; mrCancel needs an override with a window of its own.
int TkmInteraction::AskYesNoCancel(const QString& caption, const QString& text)
{
    return AskYesNo(caption, text) ? mrYes : mrNo;
}

std::optional<TkmChosenFile> TkmInteraction::ChooseFile(TkmFileDialogKind, const QString&, const QStringList&, int,
                                                        const QString&)
{
    return std::nullopt;
}

void TkmInteraction::OpenDocument(const QString&) {}

std::optional<km::Font> TkmInteraction::ChooseFont(const km::Font&) { return std::nullopt; }

void TkmUnattendedInteraction::ShowError(const QString& caption, const QString& text)
{
    qCWarning(lcInteraction).noquote() << caption << text;
}

void TkmUnattendedInteraction::ShowMessage(const QString& caption, const QString& text)
{
    qCInfo(lcInteraction).noquote() << caption << text;
}

bool TkmUnattendedInteraction::AskYesNo(const QString& caption, const QString& text)
{
    qCInfo(lcInteraction).noquote() << caption << text << "-> No";
    return false;
}

std::optional<QString> TkmUnattendedInteraction::AskPassword() { return std::nullopt; }

std::optional<QString> TkmUnattendedInteraction::InputBox(const QString&, const QString&, const QString&)
{
    return std::nullopt;
}

// Runs the work on the caller's thread; if the caller's flag is set when it returns, mrCancel
// replaces the work's own result.
int TkmUnattendedInteraction::RunProgress(const QString&, const std::function<int()>& work, bool& terminated)
{
    const int result = work();
    return terminated ? mrCancel : result;
}

void TkmUnattendedInteraction::SetProgressText(const QString&) {}

void TkmUnattendedInteraction::ProcessPendingEvents(bool&) {}

TkmInteraction& Interaction() { return *current(); }

std::unique_ptr<TkmInteraction> SetInteraction(std::unique_ptr<TkmInteraction> interaction)
{
    // Dropping the returned pointer destroys the previous implementation, leaving references taken
    // from Interaction() earlier dangling.
    return std::exchange(current(), std::move(interaction));
}
