#pragma once

#include <QWidget>

class TkmPage;

// The work surface: draws the current template page, one report unit to
// one screen pixel.
class TkmDesignerPage : public QWidget {
    Q_OBJECT
public:
    explicit TkmDesignerPage(QWidget* parent = nullptr);

    void SetPage(TkmPage* page);
    TkmPage* Page() const { return page_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TkmPage* page_ = nullptr;
};
