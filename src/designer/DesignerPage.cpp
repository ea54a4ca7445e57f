#include "designer/DesignerPage.h"

#include "model/EngineState.h"
#include "model/Page.h"
#include "model/View.h"

#include <QPaintEvent>
#include <QPainter>

TkmDesignerPage::TkmDesignerPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TkmDesignerPage"));
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
}

void TkmDesignerPage::SetPage(TkmPage* page)
{
    page_ = page;
    if (page_)
        resize(page_->Metrics.PageWidth, page_->Metrics.PageHeight);
    update();
}

void TkmDesignerPage::paintEvent(QPaintEvent* event)
{
    if (!page_)
        return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const TkmRunModeScope design(rmDesign);
    for (TkmView* view : page_->ObjectList())
        view->Paint(painter);
}
