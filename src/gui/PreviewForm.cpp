/*
 * Builds the preview window from a toolbar, a page box with its scroll bars and page buttons, a
 * status label and a zoom menu, and keeps these widgets in step with a TkmPreviewModel that holds
 * the page positions and zoom. View commands follow one order: change the model, copy its ranges
 * and positions into the scroll bars with their signals blocked, then repaint the box. Scroll-bar
 * moves go the other way and write their value into the model. ShowReport must run after
 * construction, because it connects the model, applies the report's button bits and lays out the
 * pages. HandleKey is public, so an embedding panel can send its keys through the same code as the
 * window.
 */
#include "gui/PreviewForm.h"

#include "app/Report.h"
#include "gui/PreviewBox.h"
#include "gui/PreviewIcons.h"
#include "gui/PreviewTexts.h"
#include "gui/WindowPlacement.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "printer/PrinterModel.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace tx = km::txt::preview;

namespace {

// Bits of the report's PreviewButtons.
enum PreviewButton { pbZoom = 1, pbLoad = 2, pbSave = 4, pbPrint = 8, pbFind = 16, pbHelp = 32, pbExit = 64,
                     pbPageSetup = 128 };

// Arrow keys scroll by this amount, and it is also the single step of both scroll bars.
constexpr int kSmallStep = 10;
// The property of a toolbar button that holds its glyph.
constexpr const char* kGlyph = "glyph";
// PageUp and PageDown without Ctrl scroll by this amount, and it is also the page step of both
// bars.
constexpr int kLargeStep = 200;

// UpdateButtons enables the page setup button only when this returns true, that is when
// VirtualPrinterIndex() is greater than zero.
bool hasPlatformPrinters() { return km::printerState().PrinterModel.VirtualPrinterIndex() > 0; }

}  // namespace

// The toolbar and page panel are built before the layout adds them, and buildMenu comes after
// buildToolbar because its items are checked against zoomBtn_.
TkmPreviewForm::TkmPreviewForm(TkmReport& report, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), report_(report),
      model_(report)
{
    setObjectName(QStringLiteral("TkmPreviewForm"));
    resize(800, 600);
    buildToolbar();
    buildPreviewPanel();
    buildMenu();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(previewPanel_, 1);
    // Page changes in the model go through showStatus, which updates label1_ and then forwards the
    // page number to the form's own PageChanged hook.
    model_.PageChanged = [this](int pageNo) { showStatus(pageNo); };
}

TkmPreviewForm::~TkmPreviewForm() = default;

// The glyph is kept as a property so that UpdateButtons can later redraw the button grey or in
// colour. A hint of 0 leaves the tooltip and What's This text unset.
QToolButton* TkmPreviewForm::addButton(const char* name, int glyph, int hint)
{
    auto* button = new QToolButton(toolbar_);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setIcon(km::icons::Icon(static_cast<km::icons::Glyph>(glyph)));
    button->setProperty(kGlyph, glyph);
    button->setIconSize(QSize(24, 24));
    if (hint != 0) {
        button->setToolTip(LoadText(hint));
        button->setWhatsThis(LoadText(hint));
    }
    // The buttons are appended to the toolbar's row in call order, so the order of addButton calls
    // sets their order from left to right.
    toolbar_->layout()->addWidget(button);
    return button;
}

// The object name matters, because UpdateButtons finds separators by name to hide them.
void TkmPreviewForm::addSeparator(const char* name)
{
    auto* separator = new QFrame(toolbar_);
    separator->setObjectName(QLatin1String(name));
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    toolbar_->layout()->addWidget(separator);
}

// UpdateButtons and HandleKey look up several of these buttons by object name ("ZoomBtn",
// "PrintBtn" and others), so renaming one here breaks those lookups. The stretch added at the end
// pushes all the buttons to the left.
void TkmPreviewForm::buildToolbar()
{
    using km::icons::Glyph;
    toolbar_ = new QFrame(this);
    toolbar_->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(toolbar_);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    zoomBtn_ = addButton("ZoomBtn", static_cast<int>(Glyph::Zoom), tx::HintZoom);
    zoomBtn_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    zoomBtn_->setMinimumWidth(84);
    addSeparator("kmTBSeparator1");
    QToolButton* load = addButton("LoadBtn", static_cast<int>(Glyph::Open), tx::HintOpen);
    QToolButton* save = addButton("SaveBtn", static_cast<int>(Glyph::Save), tx::HintSave);
    QToolButton* print = addButton("PrintBtn", static_cast<int>(Glyph::Print), tx::HintPrint);
    // The page setup button passes hint 0, so it gets no tooltip and no What's This text.
    QToolButton* setup = addButton("PageSetupBtn", static_cast<int>(Glyph::PageSetup), 0);
    addSeparator("kmTBSeparator2");
    QToolButton* find = addButton("FindBtn", static_cast<int>(Glyph::Find), tx::HintFind);
    addSeparator("kmTBSeparator3");
    QToolButton* help = addButton("HelpBtn", static_cast<int>(Glyph::Help), tx::HintHelp);
    QToolButton* exit = addButton("ExitBtn", static_cast<int>(Glyph::Exit), tx::HintExit);
    row->addStretch();
    connect(zoomBtn_, &QToolButton::clicked, this, &TkmPreviewForm::ShowZoomMenu);
    connect(load, &QToolButton::clicked, this, &TkmPreviewForm::LoadReport);
    connect(save, &QToolButton::clicked, this, &TkmPreviewForm::SaveReport);
    connect(print, &QToolButton::clicked, this, &TkmPreviewForm::PrintReport);
    connect(setup, &QToolButton::clicked, this, &TkmPreviewForm::PageSetup);
    connect(find, &QToolButton::clicked, this, &TkmPreviewForm::FindText);
    // In What's This mode, a click on a toolbar button shows the hint text that addButton gave it.
    connect(help, &QToolButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
    connect(exit, &QToolButton::clicked, this, &TkmPreviewForm::Exit);
}

// The grid puts the page box in the top-left cell and the vertical bar with the page buttons to
// its right. The label and the horizontal bar span the bottom row.
void TkmPreviewForm::buildPreviewPanel()
{
    using km::icons::Glyph;
    previewPanel_ = new QWidget(this);
    previewPanel_->setObjectName(QStringLiteral("PreviewPanel"));
    box_ = new TkmPBox(*this, previewPanel_);

    auto* rPanel = new QWidget(previewPanel_);
    rPanel->setObjectName(QStringLiteral("RPanel"));
    vbar_ = new QScrollBar(Qt::Vertical, rPanel);
    vbar_->setObjectName(QStringLiteral("VScrollBar"));
    auto pageButton = [&](const char* name, Glyph glyph) {
        auto* button = new QToolButton(rPanel);
        button->setObjectName(QLatin1String(name));
        button->setIcon(km::icons::Icon(glyph));
        button->setIconSize(QSize(12, 12));
        // The page buttons are exactly as wide as the vertical bar, so the right column keeps the
        // bar's width.
        button->setFixedSize(vbar_->sizeHint().width(), 16);
        button->setAutoRaise(true);
        return button;
    };
    QToolButton* pgUp = pageButton("PgUp", Glyph::PageUp);
    QToolButton* pgDown = pageButton("PgDown", Glyph::PageDown);
    auto* right = new QVBoxLayout(rPanel);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(vbar_, 1);
    right->addWidget(pgUp);
    right->addWidget(pgDown);

    auto* bPanel = new QWidget(previewPanel_);
    bPanel->setObjectName(QStringLiteral("BPanel"));
    label1_ = new QLabel(bPanel);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setMinimumWidth(100);
    hbar_ = new QScrollBar(Qt::Horizontal, bPanel);
    hbar_->setObjectName(QStringLiteral("HScrollBar"));
    auto* bottom = new QHBoxLayout(bPanel);
    bottom->setContentsMargins(4, 0, 0, 0);
    bottom->setSpacing(4);
    bottom->addWidget(label1_);
    bottom->addWidget(hbar_, 1);
    // This gap is as wide as the vertical bar, so the horizontal bar ends at the right edge of the
    // page box.
    bottom->addSpacing(vbar_->sizeHint().width());

    for (QScrollBar* bar : {vbar_, hbar_}) {
        bar->setSingleStep(kSmallStep);
        bar->setPageStep(kLargeStep);
    }
    auto* grid = new QGridLayout(previewPanel_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(box_, 0, 0);
    grid->addWidget(rPanel, 0, 1);
    grid->addWidget(bPanel, 1, 0, 1, 2);
    // The page box takes whatever the bars leave.
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);
    rPanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    bPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // A user scroll writes its value into the model and repaints. syncScrollBars blocks these
    // signals, so values taken from the model are not written back into it.
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int value) {
        model_.SetVerticalPosition(value);
        box_->update();
    });
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int value) {
        model_.SetHorizontalPosition(value);
        box_->update();
    });
    // These pass the neighbouring page number to GoToPage, which returns at once when there are no
    // pages.
    connect(pgUp, &QToolButton::clicked, this, [this] { GoToPage(model_.CurrentPageNo() - 1); });
    connect(pgDown, &QToolButton::clicked, this, [this] { GoToPage(model_.CurrentPageNo() + 1); });
}

// Each zoom item stores its tag as data: the percentage for the fixed zooms, or a pz constant for
// the fit modes. checkZoomItem matches items by this data, and the action group keeps at most one
// item checked.
void TkmPreviewForm::buildMenu()
{
    procMenu_ = new QMenu(this);
    procMenu_->setObjectName(QStringLiteral("ProcMenu"));
    zoomItems_ = new QActionGroup(this);
    auto addZoom = [this](const QString& name, const QString& text, int tag) {
        QAction* item = procMenu_->addAction(text);
        item->setObjectName(name);
        item->setData(tag);
        item->setCheckable(true);
        zoomItems_->addAction(item);
        connect(item, &QAction::triggered, this, [this, tag] { ChooseZoom(tag); });
    };
    for (int percent : {200, 150, 100, 75, 50, 25, 10})
        addZoom(QStringLiteral("N%101").arg(percent), QStringLiteral("%1%").arg(percent), percent);
    addZoom(QStringLiteral("N1"), LoadText(tx::ZoomPageWidth), pzPageWidth);
    addZoom(QStringLiteral("N2"), LoadText(tx::ZoomWholePage), pzOnePage);
    addZoom(QStringLiteral("N3"), LoadText(tx::ZoomTwoPages), pzTwoPages);
    // The separator and the three page commands are shown and hidden as one set by UpdateButtons,
    // ShowZoomMenu and ShowContextMenu.
    n4_ = procMenu_->addSeparator();
    n4_->setObjectName(QStringLiteral("N4"));
    n5_ = procMenu_->addAction(LoadText(tx::EditPage), this, &TkmPreviewForm::EditPage);
    n5_->setObjectName(QStringLiteral("N5"));
    n6_ = procMenu_->addAction(LoadText(tx::AddPage), this, &TkmPreviewForm::AddPage);
    n6_->setObjectName(QStringLiteral("N6"));
    n7_ = procMenu_->addAction(LoadText(tx::RemovePage), this, &TkmPreviewForm::RemovePage);
    n7_->setObjectName(QStringLiteral("N7"));
}

// UpdateButtons runs before ShowPages(true), so the report's InitialZoom is already stored in
// RememberedZoomMode. A modal preview blocks in exec() and returns its result. Any other preview
// returns 0 at once and stays open.
int TkmPreviewForm::ShowReport(const QString& caption)
{
    setWindowTitle(caption);
    Connect();
    UpdateButtons();
    ShowPages(true);
    km::gui::RestoreWindowPlacement(*this, objectName());
    box_->setFocus();
    if (report_.ModalPreview) {
        modal_ = true;
        return exec();
    }
    // A non-modal window deletes itself when closed, and the QPointer in OpenPreview then becomes
    // null.
    setAttribute(Qt::WA_DeleteOnClose);
    show();
    return 0;
}

void TkmPreviewForm::Connect() { model_.Connect(); }

void TkmPreviewForm::Disconnect() { model_.Disconnect(); }

// The toolbar can be reparented into a panel. When it is, the Help and Exit buttons are hidden and
// done() does not save the window placement.
bool TkmPreviewForm::ToolbarInWindow() const { return toolbar_->parentWidget() == this; }

// Both conditions must hold. ShowZoomMenu hides n5_, so Ctrl+E is refused until ShowContextMenu or
// UpdateButtons shows n5_ again.
bool TkmPreviewForm::CanEditPages() const { return pageCommands_ && n5_->isVisible(); }

void TkmPreviewForm::UpdateButtons()
{
    // Each bit in PreviewButtons shows one button. For example, 9 (pbZoom | pbPrint) shows the
    // zoom button, its separator and the print button. kmTBSeparator2 is never hidden.
    const int shown = report_.PreviewButtons;
    auto button = [this](const char* name) { return toolbar_->findChild<QWidget*>(QLatin1String(name)); };
    button("ZoomBtn")->setVisible(shown & pbZoom);
    button("LoadBtn")->setVisible(shown & pbLoad);
    button("SaveBtn")->setVisible(shown & pbSave);
    button("PrintBtn")->setVisible(shown & pbPrint);
    button("FindBtn")->setVisible(shown & pbFind);
    button("PageSetupBtn")->setVisible(shown & pbPageSetup);
    button("HelpBtn")->setVisible((shown & pbHelp) && ToolbarInWindow());
    button("ExitBtn")->setVisible((shown & pbExit) && ToolbarInWindow());
    button("kmTBSeparator1")->setVisible(shown & pbZoom);
    // Separator 3 sits between Find and Help, and it is shown when either of those buttons is
    // shown.
    button("kmTBSeparator3")->setVisible((shown & pbFind) || ((shown & pbHelp) && ToolbarInWindow()));
    // A PDF file can always be printed to; page setup needs a printer.
    button("PageSetupBtn")->setEnabled(hasPlatformPrinters());
    // The page commands need both a designer class and a report that allows its prepared pages to
    // be modified.
    pageCommands_ = static_cast<bool>(DesignerClass()) && report_.ModifyPrepared;
    for (QAction* item : {n4_, n5_, n6_, n7_})
        item->setVisible(pageCommands_);
    // pzDefault leaves the zoom mode remembered from an earlier preview unchanged.
    if (report_.InitialZoom != pzDefault)
        km::preview::RememberedZoomMode() = report_.InitialZoom;
    // Glyphs grey until pointed at: the designer's setting when there is a
    // designer, else the report's.
    const bool grayed = DesignerClass()
                            ? QSettings().value(QStringLiteral("Form/TkmDesignerForm/GrayButtons"), false).toBool()
                            : report_.GrayedButtons;
    // Only buttons that addButton tagged with a glyph are redrawn; the page up and down buttons
    // are not children of the toolbar.
    for (QToolButton* button : toolbar_->findChildren<QToolButton*>()) {
        const QVariant glyph = button->property(kGlyph);
        if (glyph.isValid())
            button->setIcon(km::icons::Icon(static_cast<km::icons::Glyph>(glyph.toInt()), grayed));
    }
}

// reset is passed through to the model, and the pages are then laid out to the box's current size.
// Remove page is enabled only when there is more than one page, so the last page cannot be
// removed.
void TkmPreviewForm::ShowPages(bool reset)
{
    model_.ShowPages(reset);
    model_.Relayout(box_->size());
    checkZoomItem();
    n7_->setEnabled(model_.PageCount() > 1);
    syncScrollBars();
    box_->update();
}

// Nothing happens while the model is disconnected. The zoom text is refreshed because a fit mode
// can change its percentage when the box is resized.
void TkmPreviewForm::Relayout()
{
    if (!model_.IsConnected())
        return;
    model_.Relayout(box_->size());
    zoomBtn_->setText(QString::number(model_.ZoomPercent()) + QLatin1Char('%'));
    syncScrollBars();
    box_->update();
}

void TkmPreviewForm::checkZoomItem()
{
    // With a fixed zoom (pzDefault), the tag is the scale as a percentage. A scale of 0.75 gives
    // 75 and checks the "75%" item; 0.8 gives 80, which matches no item, so no item is checked.
    const int tag = model_.ZoomMode() != pzDefault ? model_.ZoomMode() : qRound(model_.Scale() * 100);
    for (QAction* item : zoomItems_->actions())
        item->setChecked(item->data().toInt() == tag);
    zoomBtn_->setText(QString::number(model_.ZoomPercent()) + QLatin1Char('%'));
}

void TkmPreviewForm::syncScrollBars()
{
    const TkmPreviewLayout& layout = model_.Layout();
    // The blockers keep setRange and setValue from sending valueChanged, which would write the
    // model's own position back into it.
    const QSignalBlocker blockV(vbar_);
    const QSignalBlocker blockH(hbar_);
    vbar_->setRange(0, layout.VerticalMax);
    hbar_->setRange(0, layout.HorizontalMax);
    // A maximum of 0 means the page fits in that direction, so the bar is disabled.
    vbar_->setEnabled(layout.VerticalMax > 0);
    hbar_->setEnabled(layout.HorizontalMax > 0);
    vbar_->setValue(model_.VerticalPosition());
    hbar_->setValue(model_.HorizontalPosition());
}

void TkmPreviewForm::UpdateStatus() { model_.UpdateStatus(); }

// The embedding panel's hook is called only when one has been set.
void TkmPreviewForm::showStatus(int pageNo)
{
    label1_->setText(model_.StatusText());
    if (PageChanged)
        PageChanged(pageNo);
}

// Scrolling goes through the bars so that QScrollBar clamps the new value to its range. The bar's
// valueChanged signal then moves the model and repaints.
void TkmPreviewForm::ScrollBy(int dx, int dy)
{
    if (dx != 0)
        hbar_->setValue(hbar_->value() + dx);
    if (dy != 0)
        vbar_->setValue(vbar_->value() + dy);
}

// Nothing happens when there are no pages. Otherwise the model moves to the page, and the bars
// take on its new position.
void TkmPreviewForm::GoToPage(int pageNo)
{
    if (model_.PageCount() == 0)
        return;
    model_.GoToPage(pageNo);
    syncScrollBars();
    box_->update();
}

void TkmPreviewForm::ChooseZoom(int tag)
{
    // The model is changed first, then the checked item and zoom text, then the bar ranges, in the
    // same order ShowPages uses.
    model_.ChooseZoom(tag);
    checkZoomItem();
    syncScrollBars();
    box_->update();
}

// From the zoom button, the menu shows only the zoom items; the page commands stay hidden.
void TkmPreviewForm::ShowZoomMenu()
{
    for (QAction* item : {n4_, n5_, n6_, n7_})
        item->setVisible(false);
    procMenu_->popup(zoomBtn_->mapToGlobal(QPoint(0, zoomBtn_->height())));
}

// A menu set by the embedding panel replaces the zoom menu. The page commands are shown in the
// zoom menu only when UpdateButtons allowed them.
void TkmPreviewForm::ShowContextMenu(const QPoint& globalPos)
{
    for (QAction* item : {n4_, n5_, n6_, n7_})
        item->setVisible(pageCommands_);
    n7_->setEnabled(model_.PageCount() > 1);
    (PanelMenu ? PanelMenu : procMenu_)->popup(globalPos);
}

// The method returns false for any key it does not take, so keyPressEvent passes that key on to
// QDialog. Home and End act only with Ctrl, jumping to the first or last page. Ctrl with O, S, P,
// F or E counts as taken even when its command is refused.
bool TkmPreviewForm::HandleKey(QKeyEvent* event)
{
    // With no pages, or with the model disconnected, every key goes to the default handling.
    if (model_.PageCount() == 0 || !model_.IsConnected())
        return false;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up: ScrollBy(0, -kSmallStep); break;
    case Qt::Key_Down: ScrollBy(0, kSmallStep); break;
    case Qt::Key_Left: ScrollBy(-kSmallStep, 0); break;
    case Qt::Key_Right: ScrollBy(kSmallStep, 0); break;
    case Qt::Key_PageUp:
        if (ctrl)
            GoToPage(model_.CurrentPageNo() - 1);
        else
            ScrollBy(0, -kLargeStep);
        break;
    case Qt::Key_PageDown:
        if (ctrl)
            GoToPage(model_.CurrentPageNo() + 1);
        else
            ScrollBy(0, kLargeStep);
        break;
    case Qt::Key_Home:
        if (!ctrl)
            return false;
        GoToPage(1);
        break;
    case Qt::Key_End:
        if (!ctrl)
            return false;
        GoToPage(model_.PageCount());
        break;
    case Qt::Key_Space: ShowZoomMenu(); break;
    // Escape is taken here, so a modal preview ends with mrOk through Exit instead of QDialog's
    // reject.
    case Qt::Key_Escape: Exit(); break;
    case Qt::Key_F3:
        // F3 repeats only a search that has already been made.
        if (!model_.SearchText.isEmpty())
            FindNext();
        break;
    case Qt::Key_O:
    case Qt::Key_S:
    case Qt::Key_P:
    case Qt::Key_F:
    case Qt::Key_E: {
        if (!ctrl)
            return false;
        const int key = event->key();
        if (key == Qt::Key_O)
            LoadReport();
        else if (key == Qt::Key_S)
            SaveReport();
        else if (key == Qt::Key_P && toolbar_->findChild<QWidget*>(QStringLiteral("PrintBtn"))->isEnabled())
            PrintReport();
        else if (key == Qt::Key_F)
            FindText();
        else if (key == Qt::Key_E && CanEditPages())
            EditPage();
        break;
    }
    default: return false;
    }
    event->accept();
    return true;
}

void TkmPreviewForm::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(event))
        QDialog::keyPressEvent(event);
}

// A modal preview ends exec() with mrOk; any other preview is closed, which frees it because of
// WA_DeleteOnClose.
void TkmPreviewForm::Exit()
{
    if (modal_)
        done(mrOk);
    else
        close();
}

// The placement is saved only while the toolbar is in this window and the window is visible.
void TkmPreviewForm::done(int result)
{
    if (ToolbarInWindow() && isVisible())
        km::gui::SaveWindowPlacement(*this, objectName());
    QDialog::done(result);
}

// Only km::Error and std::exception are caught and shown; other exception types propagate. The
// model is reconnected if the command left it disconnected, and the box is repainted either way.
void TkmPreviewForm::command(const std::function<void()>& work)
{
    try {
        work();
    } catch (const km::Error& e) {
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), e.message());
    } catch (const std::exception& e) {
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), QString::fromUtf8(e.what()));
    }
    // Whatever happened, the window shows its pages again.
    if (!model_.IsConnected())
        Connect();
    box_->update();
}
