#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TkmExportFilter;
class TkmPage;
namespace km {
struct Font;
}

// Modal results.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

enum class TkmFileDialogKind { Open, Save };

// A file the user chose, with the index (from 0) of the filter in force.
struct TkmChosenFile {
    QString FileName;
    int FilterIndex = 0;
};

// Everything that asks or tells the user goes through here: message boxes,
// questions, the password form, input boxes, the progress window, dialog
// pages and export options. The designer implements it with windows, the
// command line on the console; without either, nobody is asked (see
// TkmUnattendedInteraction).
//
// A request to stop long work is a flag owned by the caller (the report's
// Terminated); the progress window and the pending-input check set it.
class TkmInteraction {
public:
    virtual ~TkmInteraction() = default;

    virtual void ShowError(const QString& caption, const QString& text) = 0;
    virtual void ShowMessage(const QString& caption, const QString& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const QString& caption, const QString& text) = 0;
    // A Yes/No/Cancel question: mrYes, mrNo or mrCancel. Without a window
    // of its own it is asked as a Yes/No question.
    virtual int AskYesNoCancel(const QString& caption, const QString& text);
    // The open or save file dialog over the filters ("Name (*.ext)"),
    // starting with the given filter and file; nothing when cancelled.
    // Without a desktop nobody chooses.
    virtual std::optional<TkmChosenFile> ChooseFile(TkmFileDialogKind kind, const QString& caption,
                                                    const QStringList& filters, int filterIndex,
                                                    const QString& fileName);
    // The password form; nothing when cancelled.
    virtual std::optional<QString> AskPassword() = 0;
    // An input box; nothing when cancelled.
    virtual std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                            const QString& defaultText) = 0;

    // The progress window: runs the work inside it and returns its modal
    // result (mrOk when done, mrCancel when cancelled; a cancel also sets
    // `terminated`).
    virtual int RunProgress(const QString& caption, const std::function<int()>& work, bool& terminated) = 0;
    virtual void SetProgressText(const QString& text) = 0;
    // Lets pending input through so that a cancel request is seen; a cancel
    // sets `terminated`.
    virtual void ProcessPendingEvents(bool& terminated) = 0;
    // Shows the window of a dialog page modally and returns its modal result.
    // `activate` runs the page's script when the window opens and returns
    // the modal result the script set (0 for none). Without windows the page
    // counts as confirmed with the values it holds.
    virtual int ShowDialogPage(TkmPage& page, const std::function<int()>& activate);
    // A script set the modal result of the dialog page being shown: a result
    // other than 0 closes its window with it. Without windows nothing
    // happens (the page's activation returns the result).
    virtual void SetDialogResult(int modalResult);
    // The options dialog of an export filter, preset from its options and
    // read back into them; mrOk to export. Without dialogs the options stay
    // as they are.
    virtual int AskExportOptions(TkmExportFilter& filter);
    // Shows a finished export file in the program the desktop opens such
    // files with. Without a desktop nothing happens.
    virtual void OpenDocument(const QString& fileName);
    // The font dialog, starting from the font (name, size, style, colour);
    // nothing when cancelled. Without a desktop nobody chooses.
    virtual std::optional<km::Font> ChooseFont(const km::Font& font);
};

// Nobody to ask: errors and messages go to the log (category
// "km.interaction"), questions are answered No, forms are cancelled, and
// long work runs straight through. The default until a front end installs
// its own.
class TkmUnattendedInteraction : public TkmInteraction {
public:
    void ShowError(const QString& caption, const QString& text) override;
    void ShowMessage(const QString& caption, const QString& text) override;
    bool AskYesNo(const QString& caption, const QString& text) override;
    std::optional<QString> AskPassword() override;
    std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                    const QString& defaultText) override;
    int RunProgress(const QString& caption, const std::function<int()>& work, bool& terminated) override;
    void SetProgressText(const QString& text) override;
    void ProcessPendingEvents(bool& terminated) override;
};

// The process-wide implementation.
TkmInteraction& Interaction();
// Installs another implementation and returns the previous one.
std::unique_ptr<TkmInteraction> SetInteraction(std::unique_ptr<TkmInteraction> interaction);
