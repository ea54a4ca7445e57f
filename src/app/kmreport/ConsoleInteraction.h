#pragma once

#include "kmreport/TemplateOptions.h"
#include "platform/Interaction.h"

#include <QTextStream>

// The command line's way of talking to the user: no prompts; messages and
// progress on stderr; a password only when given beforehand; Ctrl+C asks
// the running work to stop.
class TkmConsoleInteraction : public TkmInteraction {
public:
    TkmConsoleInteraction();
    ~TkmConsoleInteraction() override;

    void ShowError(const QString& caption, const QString& text) override;
    void ShowMessage(const QString& caption, const QString& text) override;
    bool AskYesNo(const QString& caption, const QString& text) override;
    std::optional<QString> AskPassword() override;
    std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                    const QString& defaultText) override;
    int RunProgress(const QString& caption, const std::function<int()>& work, bool& terminated) override;
    void SetProgressText(const QString& text) override;
    void ProcessPendingEvents(bool& terminated) override;
    // A dialog page is answered with the --set values of its controls,
    // given after its activation script ran (so they win over what the
    // script preset); the other controls keep the values they hold.
    int ShowDialogPage(TkmPage& page, const std::function<int()>& activate) override;

    // The password to answer the password form with (from the command line).
    void SetPassword(const QString& password) { password_ = password; }
    // The answers of dialog pages (from the command line).
    void SetDialogAnswers(const QList<kmreport::PropertySetting>& answers) { answers_ = answers; }
    // Whether Ctrl+C was pressed since the last check.
    static bool TakeInterrupt();

private:
    std::optional<QString> password_;
    QList<kmreport::PropertySetting> answers_;
    QTextStream err_;
    bool progressShown_ = false;
    bool progressToTerminal_;
};
