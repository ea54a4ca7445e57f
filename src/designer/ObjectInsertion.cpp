/*
 * Turns a finished placement with a palette tool into a new object on the page. createFor builds
 * the object for the tool: built-in kinds come from CreateObject, add-ins from the registry entry
 * at tool minus toolAddIn. InsertObject then adds and names the object, gives it a default size
 * when the dragged rectangle is empty, and copies the current formatting defaults onto it through
 * applyDefaults. A sub-report also appends a report page and records that page's index. InsertLine
 * does the same for the line tool, reducing the spanned rectangle to a horizontal or vertical
 * line.
 */
#include "designer/ObjectInsertion.h"

#include "designer/PageList.h"
#include "model/BandView.h"
#include "model/MemoView.h"
#include "model/ObjectRegistry.h"
#include "model/Page.h"
#include "model/SubReportView.h"
#include "platform/KmLocale.h"

#include <cstdlib>

void TkmNewObjectDefaults::ChooseFontName(const QStringList& fontNames)
{
    // An empty list also yields Arial, so first() is only reached when the list holds at least one
    // name.
    if (fontNames.contains(QStringLiteral("Arial"), Qt::CaseInsensitive) || fontNames.isEmpty())
        FontName = QStringLiteral("Arial");
    else
        FontName = fontNames.first();
}

namespace km::design {

QSize DefaultObjectSize(int grid, int fontSize)
{
    // Width and height depend only on whether the grid is exactly 18, and the font size may then
    // override the height. For example, grid 18 with font 14 gives 108 × 24, and grid 4 with font
    // 10 keeps 96 × 20.
    int width = grid == 18 ? 108 : 96;
    int height = grid == 18 ? 18 : 20;
    if (fontSize == 12 || fontSize == 13)
        height = 20;
    else if (fontSize >= 14 && fontSize <= 16)
        height = 24;
    return QSize(width, height);
}

namespace {

std::unique_ptr<TkmView> createFor(const Insertion& in, const TkmPage& page)
{
    switch (in.Tool) {
    case toolText: return CreateObject(okMemo, QString());
    case toolPicture: return CreateObject(okPicture, QString());
    case toolSubReport: return CreateObject(okSubReport, QString());
    case toolBand: {
        auto view = CreateObject(okBand, QString());
        auto* band = static_cast<TkmBandView*>(view.get());
        band->SetBandKind(in.BandType);
        band->NamePrefix = BandTypeCodeName(in.BandType);
        return view;
    }
    default: break;
    }
    // Any tool that is not a built-in kind is read as an add-in, so tool 12 picks registry entry
    // 2. Tools below toolAddIn, such as toolLine (4) or toolSelect (-1), reach here with a
    // negative index and raise km::Error.
    const int index = in.Tool - toolAddIn;
    const auto& addIns = AddInObjects();
    if (index < 0 || index >= addIns.size())
        throw km::Error(QStringLiteral("Unknown object tool %1").arg(in.Tool));
    const TkmAddInObjectInfo& info = addIns.at(index);
    auto view = info.Create();
    view->ObjKind = okAddIn;
    // The check runs only when the new add-in has bit 0x2000 set. It refuses the insertion if an
    // object already on the page has the same bit and the same class name. The created object is
    // owned by the local unique_ptr, so it is destroyed as the exception leaves.
    if (view->Flags & 0x2000) {
        for (const TkmView* other : page.ObjectList()) {
            if ((other->Flags & 0x2000) && other->ClassName() == view->ClassName())
                throw TkmInsertRefused(LoadText(55442).replace(QStringLiteral("%s"), view->ClassName()));
        }
    }
    return view;
}

void applyDefaults(TkmView& v, const TkmNewObjectDefaults& d)
{
    // Add-in objects keep the frame width their own creation gave them, but every kind takes the
    // frame and fill colours.
    if (v.ObjKind != okAddIn)
        v.FrameWidth = static_cast<float>(d.FrameWidth);
    v.FrameColor = d.FrameColor;
    v.FillColor = d.FillColor;
    // Only memo objects take the frame lines, the font fields and the alignment.
    if (auto* memo = dynamic_cast<TkmMemoView*>(&v)) {
        memo->FrameTyp = d.FrameLines;
        memo->Font.name = d.FontName;
        memo->Font.size = d.FontSize;
        memo->Font.color = d.FontColor;
        memo->Font.style = d.FontStyle;
        memo->Font.charset = d.FontCharset;
        memo->Alignment = d.Alignment;
    }
}

}  // namespace

TkmView* InsertObject(TkmPages& pages, TkmPage& page, const Insertion& in, const TkmNewObjectDefaults& defaults)
{
    std::unique_ptr<TkmView> created = createFor(in, page);
    // The target index is the current page count, which is the index the page appended next
    // receives. It must be read before AddReportPage grows the list.
    if (in.Tool == toolSubReport) {
        static_cast<TkmSubReportView*>(created.get())->TargetPageIndex = pages.Count();
        AddReportPage(pages);
    }
    TkmView* v = page.Add(std::move(created));
    v->MakeUniqueName();
    TkmRect r = in.Rect;
    // A click without dragging leaves a zero-width or zero-height rectangle. Memo objects then get
    // DefaultObjectSize and every other kind gets 36 × 36.
    if (r.Right == r.Left || r.Bottom == r.Top) {
        QSize size(36, 36);
        if (v->ObjKind == okMemo)
            size = DefaultObjectSize(in.Grid, defaults.FontSize);
        r.Right = r.Left + size.width();
        r.Bottom = r.Top + size.height();
    }
    v->Left = r.Left;
    v->Top = r.Top;
    // Only an object whose creation left both Width and Height at zero takes the rectangle's size,
    // so an object created with a size of its own keeps it.
    if (v->Width == 0 && v->Height == 0) {
        v->Width = r.Right - r.Left;
        v->Height = r.Bottom - r.Top;
    }
    // A cross band wider than the work surface minus 10 pixels is cut back to 40 pixels wide.
    if (auto* band = dynamic_cast<TkmBandView*>(v); band && band->IsCrossBand() && v->Width > in.SurfaceWidth - 10)
        v->Width = 40;
    applyDefaults(*v, defaults);
    return v;
}

TkmView* InsertLine(TkmPage& page, const TkmRect& spanned, const TkmNewObjectDefaults& defaults)
{
    TkmView* v = page.Add(CreateObject(okLine, QString()));
    v->MakeUniqueName();
    int x = spanned.Left;
    int y = spanned.Top;
    int w = spanned.Right - spanned.Left;
    int h = spanned.Bottom - spanned.Top;
    // Dragging left or up gives negative spans, and the start moves to the far end only on the
    // axis that will be kept. For example, from Left 50, Top 10 to Right 20, Bottom 15: w = -30
    // becomes 30, |h| = 5 < 30 so x becomes 20, then h is zeroed, giving a horizontal line from 20
    // to 50 at y 10.
    if (w < 0) {
        w = -w;
        if (std::abs(h) < w)
            x = spanned.Right;
    }
    if (h < 0) {
        h = -h;
        if (std::abs(w) < h)
            y = spanned.Bottom;
    }
    // The line runs along the longer side only.
    if (h >= w)
        w = 0;
    else
        h = 0;
    v->Left = x;
    v->Top = y;
    v->Width = w;
    v->Height = h;
    // Lines take LineWidth rather than FrameWidth, and get no fill colour or font.
    v->FrameWidth = static_cast<float>(defaults.LineWidth);
    v->FrameColor = defaults.FrameColor;
    return v;
}

}  // namespace km::design
