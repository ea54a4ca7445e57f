#pragma once

#include "formats/PreparedPages.h"
#include "output/PagePictures.h"
#include "output/PreviewLayout.h"
#include "output/PreviewZoom.h"

#include <QColor>
#include <QRect>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;
class TkmReportDocument;
class TkmView;

// What a preview window does that is not drawing or input: it holds the
// report's prepared pages while it shows them, lays them out at a zoom,
// keeps the current page and the scroll positions, paints the page box
// from pictures of the pages, searches the pages' text and finds the
// object under the mouse.
class TkmPreviewModel {
public:
    explicit TkmPreviewModel(TkmReportDocument& report);
    // The pages still held are freed.
    ~TkmPreviewModel();
    TkmPreviewModel(const TkmPreviewModel&) = delete;
    TkmPreviewModel& operator=(const TkmPreviewModel&) = delete;

    TkmReportDocument& Report() const { return report_; }

    // Takes the report's prepared pages (the pages held before are freed)
    // and leaves the report an empty store.
    void Connect();
    // Gives the pages back to the report, whose own store is freed.
    void Disconnect();
    bool IsConnected() const { return connected_; }
    // The pages shown: those held while connected, else the report's.
    TkmEMFPages& Pages();
    int PageCount();

    // Zoom.
    double Scale() const { return layout_.Scale; }
    TkmPreviewZoom ZoomMode() const { return zoomMode_; }
    // round(Scale x 100).
    int ZoomPercent() const;
    // A zoom menu item: tags 1 to 3 choose the mode, any other tag the
    // scale tag / 100. Remembered for the next preview.
    void ChooseZoom(int tag);

    // Takes the remembered zoom; with `reset` page 1 becomes current at the
    // top; lays the pages out and lets every page give up its objects.
    void ShowPages(bool reset);
    // Lays the pages out again for a page box of that size (and scrolls to
    // the current page).
    void Relayout(const QSize& box);
    void Relayout() { Relayout(box_); }
    const TkmPreviewLayout& Layout() const { return layout_; }
    QSize BoxSize() const { return box_; }
    // The pages are laid out and may be painted.
    bool Ready() const { return ready_; }

    // The current page, from 1 (0 without pages).
    int CurrentPageNo() const { return currentPageNo_; }
    // Makes the page current (bounded by 1 and the page count) and scrolls
    // to it.
    void GoToPage(int pageNo);
    // Makes the page current without scrolling.
    void SetCurrentPageNo(int pageNo);
    void ScrollToCurrentPage();
    int HorizontalPosition() const { return hpos_; }
    int VerticalPosition() const { return vpos_; }
    // Scrolls; the page at the top of the box becomes current.
    void SetVerticalPosition(int position);
    void SetHorizontalPosition(int position);
    // "页 3/10", or nothing without pages.
    QString StatusText();
    // Told whenever the status changes, with the current page.
    std::function<void(int pageNo)> PageChanged;
    void UpdateStatus();

    // A page's rectangle on the page box, and where its objects go on it.
    QRect PageRect(int index);
    QRect DrawRect(int index);
    // The page under a point of the box, or -1.
    int PageAt(const QPoint& point);

    // Paints the visible part of the page box: grey around white pages with
    // a frame and a shadow, the pages drawn from their pictures, and the
    // text last found shown inverted. Pages out of view give up their
    // objects. Without pages the box is filled with `empty`.
    void Paint(QPainter& painter, const QRect& visible, const QColor& empty);
    // Forgets the pictures of the pages (after the pages changed).
    void PagesChanged();

    // Text search. The next search starts on page `SearchPage` (index) at
    // drawing record `SearchIndex`.
    QString SearchText;
    bool SearchCaseSensitive = false;
    int SearchPage = 0;
    int SearchIndex = 0;
    // A new search: from the first page, or from the current one.
    void StartSearch(const QString& text, bool caseSensitive, bool fromFirstPage);
    // Finds the next piece of drawn text holding the search text, from
    // where the last search stopped: its page becomes current and is
    // scrolled so that the text shows with a 10-pixel margin. False (and
    // nothing changed on the screen) when no page holds it.
    bool FindNext();
    // The text last found, on the page box.
    std::optional<QRect> FoundRect();
    void ClearFound() { found_.reset(); }

    // Events of the object under the mouse; the preview's report gives them.
    std::function<void(TkmView* view)> ObjectClick;
    std::function<void(TkmView* view, Qt::CursorShape& cursor)> MouseOverObject;
    // Offers a point of the box to the object under it: with `click` its
    // click event, else its mouse-over event (which may set the cursor).
    // True when there was an object and the event was set and called.
    bool OfferPoint(const QPoint& point, bool click, Qt::CursorShape& cursor);

private:
    struct Found {
        int page;
        QRectF rect;  // page units, on the page as the preview draws it at zoom 1
    };

    // The rectangle of page `index` (at the origin) where its objects go
    // at the given scale.
    QRect ObjectsRect(int index, double scale);
    void ScrollTo(int horizontal, int vertical);
    void ScrollIntoView(const QRect& layoutRect);
    // The text last found, on a page placed at that point.
    QRect FoundAt(const QPoint& pageOrigin) const;

    TkmReportDocument& report_;
    TkmEMFPages held_;
    bool connected_ = false;
    TkmPreviewZoom zoomMode_ = pzDefault;
    double scale_ = 1;
    TkmPreviewLayout layout_;
    QSize box_;
    bool ready_ = false;
    int currentPageNo_ = 0;
    int hpos_ = 0;
    int vpos_ = 0;
    TkmPagePictures pictures_;
    std::optional<Found> found_;
};
