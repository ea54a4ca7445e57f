#pragma once

#include "platform/Font.h"
#include "platform/Interaction.h"

#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

// Answers like the command line and remembers every message it was given.
class RecordingInteraction : public TkmInteraction {
public:

    // Errors keep the caption joined to the text by ": ", while ShowMessage keeps only the text.
    void ShowError(const QString& caption, const QString& text) override { errors << caption + QStringLiteral(": ") + text; }
    void ShowMessage(const QString&, const QString& text) override { messages << text; }
    // Questions take the prepared answers in turn; without one, No.
    bool AskYesNo(const QString& caption, const QString& text) override
    {
        questions << caption + QStringLiteral(": ") + text;
        // Each call consumes one answer from yesNoAnswers; once that queue is empty, every later
        // question answers false.
        return next(yesNoAnswers, false);
    }
    int AskYesNoCancel(const QString& caption, const QString& text) override
    {
        questions << caption + QStringLiteral(": ") + text;
        return next(yesNoCancelAnswers, mrNo);
    }
    // File dialogs take the prepared choices in turn; without one (or with
    // an empty name), cancelled.
    std::optional<TkmChosenFile> ChooseFile(TkmFileDialogKind, const QString&, const QStringList& filters, int,
                                            const QString&) override
    {
        fileFilters = filters;
        // Only the latest dialog's filters are kept. A queued choice with an empty FileName counts
        // as cancelled, and so does an empty queue.
        const TkmChosenFile chosen = next(files, TkmChosenFile());
        if (chosen.FileName.isEmpty())
            return std::nullopt;
        return chosen;
    }
    std::optional<QString> AskPassword() override
    {
        // Every call is counted and returns the same password field, which stays empty unless a
        // test sets it.
        ++passwordAsked;
        return password;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    int RunProgress(const QString& caption, const std::function<int()>& work, bool& terminated) override
    {
        captions << caption;
        // The work runs at once on the calling thread. If terminated is set by the time it
        // returns, mrCancel replaces its result.
        const int result = work();
        return terminated ? mrCancel : result;
    }
    void SetProgressText(const QString& text) override { progress << text; }
    void ProcessPendingEvents(bool& terminated) override
    {
        // Without a callback nothing happens and terminated stays as it was passed.
        if (onPendingEvents)
            onPendingEvents(terminated);
    }
    int AskExportOptions(TkmExportFilter&) override
    {
        ++exportOptionsAsked;
        // Every call gets the same answer, mrOk unless a test changes it, and the filter argument
        // is left untouched.
        return exportOptionsAnswer;
    }
    void OpenDocument(const QString& fileName) override { opened << fileName; }
    // The font dialog offers `font` and answers fontAnswer (none: cancelled).
    std::optional<km::Font> ChooseFont(const km::Font& font) override
    {
        // Each offered font is recorded in order, and every call gets the same answer.
        fontsOffered.push_back(font);
        return fontAnswer;
    }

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
    std::deque<bool> yesNoAnswers;
    std::deque<int> yesNoCancelAnswers;
    std::deque<TkmChosenFile> files;
    QStringList fileFilters;
    std::vector<km::Font> fontsOffered;
    std::optional<km::Font> fontAnswer;

private:
    // Pops and returns the front answer, or returns the fallback and leaves the queue alone when
    // it is empty.
    template <typename T>
    static T next(std::deque<T>& answers, T fallback)
    {
        if (answers.empty())
            return fallback;
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Installs a recording interaction for the life of the scope.
class RecordingScope {
public:
    RecordingScope()
    {
        auto recorder = std::make_unique<RecordingInteraction>();
        recorder_ = recorder.get();
        // The raw pointer is taken before the unique_ptr is moved away. SetInteraction hands back
        // the interaction it replaced, and this scope holds it until the destructor reinstalls it.
        previous_ = SetInteraction(std::move(recorder));
    }
    ~RecordingScope() { SetInteraction(std::move(previous_)); }
    // Copying is deleted so that only one scope puts the previous interaction back.
    RecordingScope(const RecordingScope&) = delete;
    RecordingScope& operator=(const RecordingScope&) = delete;
    RecordingInteraction* operator->() const { return recorder_; }

private:
    RecordingInteraction* recorder_ = nullptr;
    std::unique_ptr<TkmInteraction> previous_;
};
