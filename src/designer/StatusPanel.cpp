/*
 * Lays out the status bar as three parts in a row: a fixed-width units label, a PositionBox that
 * paints the panel's StatusTexts, and an object label that takes the spare width. SetTexts stores
 * the texts in the panel and asks the box to repaint; the box reads them through its panel
 * pointer. A double-click on the units label reaches eventFilter and becomes unitsClicked.
 */
#include "designer/StatusPanel.h"

#include "designer/Icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

// Paints the two icons and the position, size and scale texts at x 20,
// 110 and 170.
class TkmStatusPanel::PositionBox : public QWidget {
public:
    explicit PositionBox(TkmStatusPanel* panel) : QWidget(panel), panel_(panel)
    {
        setObjectName(QStringLiteral("PositionBox"));
        setFixedWidth(230);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Centres the 16-pixel icons vertically in the box.
        const int y = (height() - 16) / 2;
        p.drawPixmap(2, y, km::design::Picture(QStringLiteral("tool-select"), 16));
        p.drawPixmap(92, y, km::design::Picture(QStringLiteral("grid-fit"), 16));
        const auto& t = panel_->texts_;
        const QRect row(0, 0, width(), height());
        // Each text starts at its own fixed x offset and runs to the box's right edge, to the
        // right of its icon where there is one.
        p.drawText(row.adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, t.Position);
        p.drawText(row.adjusted(110, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, t.Size);
        p.drawText(row.adjusted(170, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, t.Scale);
    }

private:
    TkmStatusPanel* panel_;
};

TkmStatusPanel::TkmStatusPanel(QWidget* parent)
    : QWidget(parent), units_(new QLabel(this)), position_(new PositionBox(this)), object_(new QLabel(this))
{
    setObjectName(QStringLiteral("StatusPanel"));
    units_->setObjectName(QStringLiteral("UnitsPanel"));
    object_->setObjectName(QStringLiteral("ObjectPanel"));
    // Only the units label gets a fixed width; the object label has stretch 1 in the layout, so it
    // takes the spare space.
    units_->setFixedWidth(75);
    units_->setFrameShape(QFrame::StyledPanel);
    object_->setFrameShape(QFrame::StyledPanel);
    object_->setMinimumWidth(50);
    units_->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(units_);
    layout->addWidget(position_);
    layout->addWidget(object_, 1);
}

void TkmStatusPanel::SetUnits(int units) { units_->setText(km::design::UnitsName(units)); }

void TkmStatusPanel::SetTexts(const km::design::StatusTexts& texts)
{
    // The texts are kept in the panel, not the box, and update() only schedules the repaint.
    texts_ = texts;
    position_->update();
}

void TkmStatusPanel::SetObjectText(const QString& text) { object_->setText(text); }

QString TkmStatusPanel::ObjectText() const { return object_->text(); }

QString TkmStatusPanel::UnitsText() const { return units_->text(); }

bool TkmStatusPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The double-click is consumed here so the label does nothing else with it; every other event
    // goes on to the base filter.
    if (watched == units_ && event->type() == QEvent::MouseButtonDblClick) {
        emit unitsClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
