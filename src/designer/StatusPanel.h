#pragma once

#include "designer/Units.h"

#include <QWidget>

class QLabel;

// The designer's status bar: the units (double-click to change them), the
// position and size of the selection, and the selected object's name.
class TkmStatusPanel : public QWidget {
    Q_OBJECT
public:
    explicit TkmStatusPanel(QWidget* parent = nullptr);

    void SetUnits(int units);
    void SetTexts(const km::design::StatusTexts& texts);
    void SetObjectText(const QString& text);
    const km::design::StatusTexts& Texts() const { return texts_; }
    QString ObjectText() const;
    QString UnitsText() const;

signals:
    void unitsClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PositionBox;

    QLabel* units_;
    PositionBox* position_;
    QLabel* object_;
    km::design::StatusTexts texts_;
};
