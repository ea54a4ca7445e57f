#pragma once

#include "platform/Interaction.h"

#include <QStringList>

// Answers like the command line and remembers every message it was given.
class RecordingInteraction : public TkmInteraction {
public:

    void ShowError(const QString& caption, const QString& text) override { errors << caption + QStringLiteral(": ") + text; }
    void ShowMessage(const QString&, const QString& text) override { messages << text; }
    bool AskYesNo(const QString&, const QString& text) override
    {
        questions << text;
        return yesNoAnswer;
    }
    std::optional<QString> AskPassword() override
    {
        ++passwordAsked;
        return password;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    int RunProgress(const QString& caption, const std::function<int()>& work, bool& terminated) override
    {
        captions << caption;
        const int result = work();
        return terminated ? mrCancel : result;
    }
    void SetProgressText(const QString& text) override { progress << text; }
    void ProcessPendingEvents(bool& terminated) override
    {
        if (onPendingEvents)
            onPendingEvents(terminated);
    }
    int AskExportOptions(TkmExportFilter&) override
    {
        ++exportOptionsAsked;
        return exportOptionsAnswer;
    }
    void OpenDocument(const QString& fileName) override { opened << fileName; }

    QStringList errors;
    QStringList messages;
    QStringList questions;
    bool yesNoAnswer = false;
    QStringList progress;
    std::optional<QString> password;
    int passwordAsked = 0;
    QStringList captions;
    // Runs whenever pending input is let through; setting the flag
    // simulates the cancel button.
    std::function<void(bool& terminated)> onPendingEvents;
    int exportOptionsAnswer = mrOk;
    int exportOptionsAsked = 0;
    QStringList opened;
};

// Installs a recording interaction for the life of the scope.
class RecordingScope {
public:
    RecordingScope()
    {
        auto recorder = std::make_unique<RecordingInteraction>();
        recorder_ = recorder.get();
        previous_ = SetInteraction(std::move(recorder));
    }
    ~RecordingScope() { SetInteraction(std::move(previous_)); }
    RecordingScope(const RecordingScope&) = delete;
    RecordingScope& operator=(const RecordingScope&) = delete;
    RecordingInteraction* operator->() const { return recorder_; }

private:
    RecordingInteraction* recorder_ = nullptr;
    std::unique_ptr<TkmInteraction> previous_;
};
