#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TkmExportFilter;
class TkmPage;
class TkmReport;

// Modal results.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

// Everything that asks or tells the user goes through here: message boxes,
// questions, the password form, input boxes and the progress window. The
// designer implements it with windows; the command line without them.
class TkmInteraction {
public:
    virtual ~TkmInteraction() = default;

    virtual void ShowError(const QString& caption, const QString& text) = 0;
    virtual void ShowMessage(const QString& caption, const QString& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const QString& caption, const QString& text) = 0;
    // The password form; nothing when cancelled.
    virtual std::optional<QString> AskPassword() = 0;
    // An input box; nothing when cancelled.
    virtual std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                            const QString& defaultText) = 0;

    // The progress window: runs the work inside it and returns its modal
    // result (mrOk when done, mrCancel when cancelled).
    virtual int RunProgress(TkmReport& report, const QString& caption, const std::function<int()>& work) = 0;
    virtual void SetProgressText(const QString& text) = 0;
    // Shows the window of a dialog page modally and returns its modal result.
    // `activate` runs the page's script when the window opens and returns
    // the modal result the script set (0 for none). Without windows the page
    // counts as confirmed with the values it holds.
    virtual int ShowDialogPage(TkmPage& page, const std::function<int()>& activate)
    {
        (void)page;
        const int result = activate();
        return result != 0 ? result : mrOk;
    }
    // Lets pending input through so that a cancel request is seen; a cancel
    // sets the report's Terminated flag.
    virtual void ProcessPendingEvents(TkmReport& report) = 0;
    // The options dialog of an export filter, preset from its options and
    // read back into them; mrOk to export. Without dialogs the options stay
    // as they are.
    virtual int AskExportOptions(TkmExportFilter&) { return mrOk; }
    // Shows a finished export file in the program the desktop opens such
    // files with. Without a desktop nothing happens.
    virtual void OpenDocument(const QString& /*fileName*/) {}
};

// The process-wide implementation (the command line's until a window
// toolkit installs its own).
TkmInteraction& Interaction();
// Installs another implementation and returns the previous one.
std::unique_ptr<TkmInteraction> SetInteraction(std::unique_ptr<TkmInteraction> interaction);
