#include "designer/DesignerForm.h"

#include "designer/DesignerPage.h"
#include "model/EngineState.h"
#include "platform/KmLocale.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

TkmDesignerForm::TkmDesignerForm(TkmReport& report, int flag, QWidget* parent)
    : QMainWindow(parent), report_(report), fullMode_(flag == 1), tabs_(new QTabBar),
      scrollBox_(new QScrollArea), surface_(new TkmDesignerPage)
{
    setObjectName(QStringLiteral("TkmDesignerForm"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabs_);
    layout->addWidget(scrollBox_, 1);
    scrollBox_->setWidget(surface_);
    scrollBox_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrollBox_->setBackgroundRole(QPalette::Dark);
    setCentralWidget(central);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index != currentPage_)
            GoToPage(index);
    });
    resize(1000, 720);
    GoToPage(0);
}

TkmDesignerForm::~TkmDesignerForm() = default;

int TkmDesignerForm::ShowModal()
{
    QEventLoop loop;
    loop_ = &loop;
    modalResult_ = mrCancel;
    show();
    loop.exec();
    loop_ = nullptr;
    return modalResult_;
}

bool TkmDesignerForm::Modified() const { return report_.Modified != 0; }

void TkmDesignerForm::SetModified(bool modified) { report_.Modified = modified ? 1 : 0; }

void TkmDesignerForm::GoToPage(int index)
{
    if (index < 0 || index >= report_.Pages.Count())
        return;
    currentPage_ = index;
    Engine().CurrentReport = &report_;
    surface_->SetPage(report_.Pages[index]);
    refreshTabs();
    refreshTitle();
}

void TkmDesignerForm::closeEvent(QCloseEvent* event)
{
    modalResult_ = mrOk;
    event->accept();
    if (loop_)
        loop_->quit();
}

void TkmDesignerForm::refreshTitle()
{
    const QString file = fullMode_ ? report_.FileName : LoadText(km::txt::Untitled);
    setWindowTitle(LoadText(km::txt::DesignerCaption) + QStringLiteral(" - ") + QFileInfo(file).fileName());
}

void TkmDesignerForm::refreshTabs()
{
    const QSignalBlocker blocker(tabs_);
    while (tabs_->count() > report_.Pages.Count())
        tabs_->removeTab(tabs_->count() - 1);
    for (int i = 0; i < report_.Pages.Count(); ++i) {
        const QString caption = LoadText(km::txt::PageWord) + QString::number(i + 1);
        if (i < tabs_->count())
            tabs_->setTabText(i, caption);
        else
            tabs_->addTab(caption);
    }
    tabs_->setCurrentIndex(currentPage_);
}
