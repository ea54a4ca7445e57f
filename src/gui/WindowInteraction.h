#pragma once

#include "platform/Interaction.h"

#include <QPointer>

class QWidget;
class TkmDialogPageForm;
class TkmProgressForm;

// Asks and tells the user with windows: message and question boxes with the
// program's captions, the password form, input boxes, the modal progress
// window, dialog pages and export option dialogs. Installed by the designer
// program in place of the unattended default.
class TkmWindowInteraction : public TkmInteraction {
public:
    TkmWindowInteraction();
    ~TkmWindowInteraction() override;

    void ShowError(const QString& caption, const QString& text) override;
    void ShowMessage(const QString& caption, const QString& text) override;
    bool AskYesNo(const QString& caption, const QString& text) override;
    int AskYesNoCancel(const QString& caption, const QString& text) override;
    std::optional<TkmChosenFile> ChooseFile(TkmFileDialogKind kind, const QString& caption, const QStringList& filters,
                                            int filterIndex, const QString& fileName) override;
    std::optional<QString> AskPassword() override;
    std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                    const QString& defaultText) override;
    int RunProgress(const QString& caption, const std::function<int()>& work, bool& terminated) override;
    void SetProgressText(const QString& text) override;
    void ProcessPendingEvents(bool& terminated) override;
    int AskExportOptions(TkmExportFilter& filter) override;
    void OpenDocument(const QString& fileName) override;
    int ShowDialogPage(TkmPage& page, const std::function<int()>& activate) override;
    void SetDialogResult(int modalResult) override;
    std::optional<km::Font> ChooseFont(const km::Font& font) override;

private:
    // The window the boxes are shown over: the active window, if any.
    static QWidget* parentWindow();

    // The progress window of the work in hand, if any (works may nest: an
    // export started from a preview that a preparation opened).
    QPointer<TkmProgressForm> progress_;
    // The window of the dialog page being shown, if any.
    QPointer<TkmDialogPageForm> dialog_;
};
