// The preview window driven with real mouse and key events.

#include "gui/PreviewWindowFixture.h"

#include "gui/Preview.h"
#include "gui/PreviewRegistration.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QWheelEvent>

namespace {

using kmtest::PreviewWindow;

struct ZoomCase {
    const char* name;
    const char* item;
    // Pixel rectangles inside the page box, compared one by one with the model's page bounds.
    QList<QRect> bounds;  // of the first two pages
    const char* caption;
};

class PreviewZoom : public PreviewWindow, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(PreviewZoom, TheZoomMenuPlacesThePagesForTheBox)
{
    const ZoomCase& c = GetParam();
    pages.AddNumberedPages(6);
    open(QSize(780, 560));
    QTest::mouseClick(button("ZoomBtn"), Qt::LeftButton);
    auto* menu = form->findChild<QMenu*>(QStringLiteral("ProcMenu"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    auto* item = menu->findChild<QAction*>(QLatin1String(c.item));
    ASSERT_NE(item, nullptr);
    // The menu also holds page commands such as N5, which must be hidden when the menu opens from
    // the zoom button.
    EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("N5"))->isVisible()) << "no page commands under the button";
    // Clicks at the item's centre within the menu itself, as a user would, rather than triggering
    // the action directly.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    EXPECT_FALSE(menu->isVisible());
    for (int i = 0; i < c.bounds.size(); ++i)
        EXPECT_EQ(model().Pages().Pages(i).Bounds, c.bounds[i]) << "page " << i + 1;
    EXPECT_EQ(button("ZoomBtn")->text(), QLatin1String(c.caption));
    EXPECT_TRUE(item->isChecked());
    grab(QStringLiteral("preview-zoom-") + QLatin1String(c.name));
}

// A4 pages of 758 x 1071 units on a box of 780 x 560 pixels.
INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewZoom,
    ::testing::Values(ZoomCase{"page_width", "N1", {QRect(10, 10, 760, 1074), QRect(10, 1094, 760, 1074)}, "100%"},
                      ZoomCase{"whole_page", "N2", {QRect(199, 10, 382, 540), QRect(199, 560, 382, 540)}, "50%"},
                      ZoomCase{"two_pages", "N3", {QRect(10, 10, 375, 530), QRect(395, 10, 375, 530)}, "49%"},
                      ZoomCase{"fifty_percent", "N501", {QRect(200, 10, 379, 536), QRect(200, 556, 379, 536)},
                               "50%"},
                      ZoomCase{"ten_percent", "N101", {QRect(10, 10, 76, 107), QRect(96, 10, 76, 107)}, "10%"}),
    kmtest::NamedCase());

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Small steps move by 10 pixels and page keys by 200. Ctrl+PageDown moves to the next page's
    // top, 4304 = 2 x 2152, and Ctrl+End to page 6 at 5 x 2152 = 10760. Up to 2142 still leaves
    // page 2 current, while PageUp to 1952 makes page 1 current.
    int vertical;    // position after the key
    int horizontal;
    int page;
};

class PreviewKeys : public PreviewWindow, public ::testing::WithParamInterface<KeyCase> {};

// At 200% a page is 1516 x 2142 pixels; page n starts at 10 + (n - 1) x 2152.
// Every key starts on page 2 at its top (2152), 50 pixels to the right.
TEST_P(PreviewKeys, MoveThroughThePages)
{
    const KeyCase& c = GetParam();
    pages.AddNumberedPages(6);
    open(QSize(780, 560));
    form->ChooseZoom(200);
    form->GoToPage(2);
    form->ScrollBy(50, 0);
    // These checks make sure that every case starts from the same place, so a case's failure shows
    // the key and not its setup.
    ASSERT_EQ(model().VerticalPosition(), 2152);
    ASSERT_EQ(model().HorizontalPosition(), 50);
    QTest::keyClick(box, c.key, c.modifiers);
    EXPECT_EQ(model().VerticalPosition(), c.vertical);
    // The scroll bar must follow the model, not only the model's value.
    EXPECT_EQ(scrollBar("VScrollBar")->value(), c.vertical);
    EXPECT_EQ(model().HorizontalPosition(), c.horizontal);
    EXPECT_EQ(model().CurrentPageNo(), c.page);
    // The status text reads "页 n/6" for the current page.
    EXPECT_EQ(status(), QStringLiteral("页 %1/6").arg(c.page));
}

INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewKeys,
    ::testing::Values(KeyCase{"up", Qt::Key_Up, Qt::NoModifier, 2142, 50, 2},
                      KeyCase{"down", Qt::Key_Down, Qt::NoModifier, 2162, 50, 2},
                      KeyCase{"ctrl_down", Qt::Key_Down, Qt::ControlModifier, 2162, 50, 2},
                      KeyCase{"left", Qt::Key_Left, Qt::NoModifier, 2152, 40, 2},
                      KeyCase{"right", Qt::Key_Right, Qt::NoModifier, 2152, 60, 2},
                      KeyCase{"page_up", Qt::Key_PageUp, Qt::NoModifier, 1952, 50, 1},
                      KeyCase{"page_down", Qt::Key_PageDown, Qt::NoModifier, 2352, 50, 2},
                      KeyCase{"ctrl_page_up", Qt::Key_PageUp, Qt::ControlModifier, 0, 50, 1},
                      KeyCase{"ctrl_page_down", Qt::Key_PageDown, Qt::ControlModifier, 4304, 50, 3},
                      KeyCase{"ctrl_home", Qt::Key_Home, Qt::ControlModifier, 0, 50, 1},
                      KeyCase{"ctrl_end", Qt::Key_End, Qt::ControlModifier, 10760, 50, 6},
                      KeyCase{"home_alone_does_nothing", Qt::Key_Home, Qt::NoModifier, 2152, 50, 2},
                      KeyCase{"end_alone_does_nothing", Qt::Key_End, Qt::NoModifier, 2152, 50, 2}),
    kmtest::NamedCase());

TEST_F(PreviewWindow, SpaceOpensTheZoomMenuAndEscapeCloses)
{
    pages.AddNumberedPages(2);
    open();
    auto* menu = form->findChild<QMenu*>(QStringLiteral("ProcMenu"));
    QTest::keyClick(box, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::keyClick(menu, Qt::Key_Escape);
    // The menu hides asynchronously, so this polls. Only then does Escape on the box close the
    // whole window.
    QTRY_VERIFY(!menu->isVisible());
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(PreviewWindow, FindAsksForTheTextAndF3GoesOn)
{
    const TkmPage a4;
    pages.AddPage(a4, {QStringLiteral("nothing here")});
    pages.AddPage(a4, {QStringLiteral("Total 100"), QStringLiteral("Grand total 300")});
    pages.AddPage(a4, {QStringLiteral("subtotal")});
    open();
    // Registered before Ctrl+F, which opens the search form modally and returns only after the
    // form's Return is handled.
    kmtest::WhenModal("TkmPreviewSearchForm", [](QWidget* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("Edit1")), QStringLiteral("total"));
        dialog->grab().save(kmtest::GrabFile(QStringLiteral("search-dialog")));
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    QTest::keyClick(box, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(model().CurrentPageNo(), 2);
    // Where on the page the text was found: the box may scroll between finds.
    const int firstOnPage = model().FoundRect()->top() - model().PageRect(1).top();
    grab(QStringLiteral("preview-found"));
    // Both lines on page 2 contain "total", so the first F3 stays on that page, lower down, and
    // the next one reaches "subtotal" on page 3.
    QTest::keyClick(box, Qt::Key_F3);
    EXPECT_EQ(model().CurrentPageNo(), 2);
    EXPECT_GT(model().FoundRect()->top() - model().PageRect(1).top(), firstOnPage) << "the next line down";
    QTest::keyClick(box, Qt::Key_F3);
    EXPECT_EQ(model().CurrentPageNo(), 3);
}

TEST_F(PreviewWindow, AClickMakesThePageCurrentOrGoesToTheObject)
{
    pages.AddNumberedPages(3);
    open(QSize(780, 560));
    // At 25% all three pages fit in the box, so each page rectangle is on screen and can be
    // clicked.
    form->ChooseZoom(25);
    const QRect third = model().PageRect(2);
    QTest::mouseClick(box, Qt::LeftButton, {}, third.center());
    EXPECT_EQ(model().CurrentPageNo(), 3);
    // Between the pages the current page stays.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(third.right() + 5, third.center().y()));
    EXPECT_EQ(model().CurrentPageNo(), 3);

    QString clicked;
    // The handler joins the object's Memo lines into one string so that it can be compared.
    report.OnObjectClick = [&](TkmView* view) { clicked = view->Memo.join(QString()); };
    const QRect first = model().PageRect(0);
    // The "PAGE-1" text object: 40, 40, 400 x 20 units, at 25%.
    QTest::mouseClick(box, Qt::LeftButton, {}, first.topLeft() + QPoint(20, 12));
    EXPECT_EQ(clicked, QStringLiteral("PAGE-1"));
    EXPECT_EQ(model().CurrentPageNo(), 3) << "the object took the click";
}

TEST_F(PreviewWindow, TheMouseOverAnObjectGetsItsCursor)
{
    pages.AddNumberedPages(1);
    open();
    // The handler sets the hand cursor for any object it is asked about. The second point, 400
    // pixels down, must therefore lie over no object and get the arrow back.
    report.OnMouseOverObject = [](TkmView*, Qt::CursorShape& cursor) { cursor = Qt::PointingHandCursor; };
    const QRect page = model().PageRect(0);
    QTest::mouseMove(box, page.topLeft() + QPoint(60, 50));
    EXPECT_EQ(box->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(box, page.topLeft() + QPoint(60, 400));
    EXPECT_EQ(box->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PreviewWindow, GreyedButtonsShowTheirColoursUnderTheMouseOnly)
{
    // A pixel counts as coloured when it is not fully transparent and its red, green and blue
    // differ. Grey and transparent pixels never count.
    auto coloured = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 0 && (c.red() != c.green() || c.green() != c.blue()))
                    return true;
            }
        return false;
    };
    report.GrayedButtons = true;
    pages.AddNumberedPages(1);
    open();
    const QIcon icon = button("PrintBtn")->icon();
    EXPECT_FALSE(coloured(icon.pixmap(24, QIcon::Normal).toImage()));
    EXPECT_TRUE(coloured(icon.pixmap(24, QIcon::Active).toImage()));
}

TEST_F(PreviewWindow, DraggingScrollsAndTheWheelToo)
{
    pages.AddNumberedPages(3);
    open();
    const QPoint start = model().PageRect(0).center();
    // Pressing, moving up 100 pixels and releasing pulls the pages along, so the view scrolls down
    // by 100 from 0.
    QTest::mousePress(box, Qt::LeftButton, {}, start);
    QTest::mouseMove(box, start - QPoint(0, 100));
    QTest::mouseRelease(box, Qt::LeftButton, {}, start - QPoint(0, 100));
    EXPECT_EQ(model().VerticalPosition(), 100);
    // An angle delta of -240, two standard notches of 120, moves the view 20 pixels further down,
    // from 100 to 120.
    QWheelEvent wheel(QPointF(100, 100), box->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    EXPECT_EQ(model().VerticalPosition(), 120);
}

TEST_F(PreviewWindow, ADamagedReportOpenedKeepsTheShownReport)
{
    pages.AddNumberedPages(3);
    open();
    const QString damaged = folder.filePath(QStringLiteral("damaged.kmp"));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Version 25, not compressed, no printer name, 5 pages, then nothing.
        file.write(QByteArray("\x19\x00\x00\x05\x00\x00\x00\x40\x00\x00\x00", 11));
    }
    // Within this scope, errors come up as message boxes, which the inner wait below catches. It
    // is declared after the file is written so that a failed ASSERT above does not need it.
    const kmtest::WindowInteractionScope windows;
    QString error;
    kmtest::WhenModal("OpenDialog", [&](QWidget* window) {
        // This wait is set up only once the open dialog is shown, so it catches the error box that
        // the load raises after ChooseFile accepts the dialog.
        kmtest::WhenModal("QMessageBox", [&](QWidget* box) {
            error = static_cast<QMessageBox*>(box)->text();
            static_cast<QMessageBox*>(box)->accept();
        });
        kmtest::ChooseFile(window, damaged);
    });
    QTest::keyClick(box, Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(model().IsConnected());
    EXPECT_EQ(model().PageCount(), 3);
    EXPECT_EQ(status(), QStringLiteral("页 1/3"));
    // The pages now belong to the window's model, so the report's own list stays empty even after
    // the failed load.
    EXPECT_EQ(report.PreparedPages.Count(), 0) << "the window still holds the pages";
}

TEST_F(PreviewWindow, ASavedReportOpensAgain)
{
    pages.AddNumberedPages(4);
    open();
    const QString saved = folder.filePath(QStringLiteral("pages.kmp"));
    kmtest::WhenModal("SaveDialog", [&](QWidget* window) {
        // The name is given without an extension. The test then expects pages.kmp, so the chosen
        // filter's extension is added.
        kmtest::ChooseFile(window, folder.filePath(QStringLiteral("pages")), QStringLiteral("Report 文件 (*.kmp)"));
    });
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(saved));
    // Removing a page makes the count 3, so a count of 4 after opening proves that the file was
    // read and did not just leave the old pages in place.
    model().Pages().Delete(0);
    kmtest::WhenModal("OpenDialog", [&](QWidget* window) {
        kmtest::ChooseFile(window, saved);
    });
    QTest::keyClick(box, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(model().PageCount(), 4);
}

TEST_F(PreviewWindow, ShowPreparedOpensTheWindowModallyAndItFreesThePages)
{
    pages.AddNumberedPages(2);
    // With this registration, ShowPrepared opens a TkmPreviewForm modally and blocks until it
    // closes. The action reads the form and closes it from inside that loop.
    RegisterPreviewWindow();
    report.Title = QStringLiteral("Test");
    QString caption;
    int shownPages = 0;
    kmtest::WhenModal("TkmPreviewForm", [&](QWidget* window) {
        caption = window->windowTitle();
        shownPages = static_cast<TkmPreviewForm*>(window)->Model().PageCount();
        QTest::keyClick(window->findChild<QWidget*>(QStringLiteral("ScrollBox1")), Qt::Key_Escape);
    });
    report.ShowPrepared();
    // Undoes the registration above once ShowPrepared has returned.
    RegisterPreviewClass(nullptr);
    // The caption combines the window's own title with the report's Title.
    EXPECT_EQ(caption, QStringLiteral("预览 - Test"));
    EXPECT_EQ(shownPages, 2);
    EXPECT_EQ(report.PreparedPages.Count(), 0);
}

TEST_F(PreviewWindow, APanelShowsThePagesInAnotherWindow)
{
    pages.AddNumberedPages(3);
    QWidget host;
    // The panel is owned by host and is destroyed with it at the end of the test.
    auto* panel = new TkmPreview(&host);
    panel->resize(600, 400);
    QList<int> changes;
    panel->OnPageChanged = [&](TkmPreview* sender, int page) {
        EXPECT_EQ(sender, panel);
        changes << page;
    };
    panel->SetShowToolbar(true);
    // With Preview set, ShowPrepared shows the pages in the panel inside host instead of opening a
    // window of its own.
    report.Preview = panel;
    report.ShowPrepared();
    host.resize(640, 480);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(report.PreparedPages.Count(), 0);
    EXPECT_EQ(panel->CurrentPage(), 1);
    QTest::keyClick(panel->findChild<QWidget*>(QStringLiteral("ScrollBox1")), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(panel->CurrentPage(), 2);
    // OnPageChanged reports each page change with the panel as its sender. The last change must be
    // to page 2.
    EXPECT_EQ(changes.last(), 2);
    EXPECT_NE(panel->findChild<QWidget*>(QStringLiteral("Panel1")), nullptr) << "the toolbar is lent";
    EXPECT_FALSE(panel->findChild<QWidget*>(QStringLiteral("ExitBtn"))->isVisible());
    panel->SetScrollBars(TkmPreview::ssNone);
    EXPECT_FALSE(panel->findChild<QWidget*>(QStringLiteral("RPanel"))->isVisible());
    host.grab().save(kmtest::GrabFile(QStringLiteral("preview-panel")));
    // host, and with it the panel, is destroyed before the fixture's report, so report must not
    // keep pointing at the panel.
    report.Preview = nullptr;
}

// An example report, as a user sees it.
TEST_F(PreviewWindow, AnExampleReport)
{
    // Loads and prepares a real example from the examples folder, so the pictures show the
    // program's own output and not numbered test pages.
    ASSERT_TRUE(IsLoaded(report.LoadFromFile(QStringLiteral(KM_EXAMPLES_DIR "/invoices.kmf"))));
    ASSERT_TRUE(report.Prepare());
    open(QSize(900, 640));
    form->ChooseZoom(pzPageWidth);
    grab(QStringLiteral("preview-invoices-page-width"));
    form->ChooseZoom(pzTwoPages);
    grab(QStringLiteral("preview-invoices-two-pages"));
    // The arguments after the text are passed as they stand. FindNext must then find a match at
    // 100% for the last picture.
    model().StartSearch(QStringLiteral("total"), false, true);
    form->ChooseZoom(100);
    ASSERT_TRUE(form->FindNext());
    grab(QStringLiteral("preview-invoices-found"));
}

}  // namespace
