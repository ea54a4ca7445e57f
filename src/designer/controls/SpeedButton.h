#pragma once

#include <QToolButton>

// A flat tool button that can stay down. Buttons of one parent with the
// same GroupIndex (not 0) form a group in which one button is down; with
// AllowAllUp the down button can be released so that none is. A button
// without a group is a plain push button that never stays down. With
// GrayedInactive a flat button shows its picture grey until pointed at.
class TkmSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TkmSpeedButton(QWidget* parent = nullptr);

    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool allow);
    bool Down() const { return isChecked(); }
    // Nothing happens when unchanged, or when the button is down and its
    // group does not allow all up; a button going down releases the others
    // of its group, which take its AllowAllUp.
    void SetDown(bool down);
    void SetGrayedInactive(bool grayed);
    bool GrayedInactive() const { return grayed_; }

protected:
    void nextCheckState() override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void notifyGroup();

    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    bool grayed_ = false;
    bool pointed_ = false;
};
