#pragma once

#include <QFrame>

#include <cstdint>
#include <vector>

class TkmSpeedButton;

// The colour panel under a toolbar's colour button: sixteen colours, "none"
// and "other…" (the colour dialog). Choosing hides the panel and reports
// the colour (0x1FFFFFFF for none).
class TColorSelector : public QFrame {
    Q_OBJECT
public:
    explicit TColorSelector(QWidget* parent = nullptr);

    std::uint32_t Color() const { return color_; }
    // Presses the button of a table colour (or "none"); any other colour
    // shows as a swatch on the "other…" button.
    void SetColor(std::uint32_t color);
    TkmSpeedButton* NoneButton() const { return none_; }
    TkmSpeedButton* OtherButton() const { return other_; }
    TkmSpeedButton* ColorButton(int index) const { return colors_.at(static_cast<size_t>(index)); }

signals:
    void colorChosen(std::uint32_t color);

private:
    void choose(std::uint32_t color);

    std::uint32_t color_ = 0;
    std::vector<TkmSpeedButton*> colors_;
    TkmSpeedButton* none_;
    TkmSpeedButton* other_;
};
