#pragma once

#include "model/ObjectRegistry.h"
#include "model/Page.h"
#include "model/View.h"
#include "platform/Interaction.h"

#include <QStringList>

#include <deque>
#include <memory>
#include <optional>

namespace kmtest {

// Adds an object of the kind to the page with a name of its own.
inline TkmView* addObject(TkmPage& page, std::uint8_t kind, int x, int y, int w, int h)
{
    TkmView* v = page.Add(CreateObject(kind, QString()));
    v->MakeUniqueName();
    v->Left = x;
    v->Top = y;
    v->Width = w;
    v->Height = h;
    return v;
}

// Answers the program's questions from prepared answers and remembers what
// it was told; without a prepared answer a question is answered No and a
// file dialog is cancelled.
class ScriptedInteraction : public TkmInteraction {
public:
    void ShowError(const QString& caption, const QString& text) override { Errors << caption + QStringLiteral(": ") + text; }
    void ShowMessage(const QString& caption, const QString& text) override { Messages << caption + QStringLiteral(": ") + text; }
    bool AskYesNo(const QString& caption, const QString& text) override
    {
        Questions << caption + QStringLiteral(": ") + text;
        if (YesNo.empty())
            return false;
        const bool answer = YesNo.front();
        YesNo.pop_front();
        return answer;
    }
    int AskYesNoCancel(const QString& caption, const QString& text) override
    {
        Questions << caption + QStringLiteral(": ") + text;
        if (YesNoCancel.empty())
            return mrNo;
        const int answer = YesNoCancel.front();
        YesNoCancel.pop_front();
        return answer;
    }
    std::optional<TkmChosenFile> ChooseFile(TkmFileDialogKind, const QString&, const QStringList& filters, int,
                                            const QString&) override
    {
        FileFilters = filters;
        if (Files.empty())
            return std::nullopt;
        const auto file = Files.front();
        Files.pop_front();
        return file;
    }
    std::optional<QString> AskPassword() override { return std::nullopt; }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override { return QString(); }
    int RunProgress(const QString&, const std::function<int()>& work, bool&) override { return work(); }
    void SetProgressText(const QString&) override {}
    void ProcessPendingEvents(bool&) override {}

    QStringList Errors, Messages, Questions, FileFilters;
    std::deque<bool> YesNo;
    std::deque<int> YesNoCancel;
    std::deque<std::optional<TkmChosenFile>> Files;
};

// Installs a scripted interaction for the life of the scope.
class ScriptedInteractionScope {
public:
    ScriptedInteractionScope()
    {
        auto owned = std::make_unique<ScriptedInteraction>();
        interaction_ = owned.get();
        previous_ = SetInteraction(std::move(owned));
    }
    ~ScriptedInteractionScope() { SetInteraction(std::move(previous_)); }
    ScriptedInteraction& operator*() const { return *interaction_; }
    ScriptedInteraction* operator->() const { return interaction_; }

private:
    ScriptedInteraction* interaction_;
    std::unique_ptr<TkmInteraction> previous_;
};

}  // namespace kmtest
