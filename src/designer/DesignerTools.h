#pragma once

#include "designer/Alignment.h"
#include "designer/UndoHistory.h"

#include <QObject>
#include <QPointer>

#include <memory>

class TkmDesignerForm;
class TkmInspForm;
class TkmPage;
class TkmPropertyRows;

// The editing tools of the designer window: undo and redo, the object
// clipboard (cut, copy, paste, delete), the alignment palette, the object
// inspector and the placement of the toolbars. Attached to the window when
// it is made; it gives the window's commands their work.
class TkmDesignerTools : public QObject {
    Q_OBJECT
public:
    explicit TkmDesignerTools(TkmDesignerForm& form);
    ~TkmDesignerTools() override;

    static TkmDesignerTools* Of(const TkmDesignerForm& form);

    TkmUndoHistory& History() { return history_; }

    void Undo();
    void Redo();
    void Copy();
    // Copy, then the window's delete (one undo entry).
    void Cut();
    void Paste();
    void AlignSelection(km::design::AlignCommand command);
    // F11: shows the inspector, expanding it when collapsed; the Toolbars
    // menu's item shows or hides it.
    void TogglePropertyWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void record(TkmChangeKind kind);
    void step(bool redo);
    void afterChange();
    void wireAlignment();
    void createPropertyWindow();
    void refreshPropertyWindow();
    void propertyChanged(int row, const QString& text);
    void propertyEditor(int row);
    void restorePlacement();
    void savePlacement() const;

    TkmDesignerForm& form_;
    TkmUndoHistory history_;
    std::unique_ptr<TkmPropertyRows> rows_;
    TkmInspForm* propertyWindow_ = nullptr;  // a child of the window, which outlives the tools
    bool placementRestored_ = false;
};

// Makes the tools of the designer window (called by the window itself).
void AttachDesignerTools(TkmDesignerForm& form);
