// Alignment of a view inside its band: against the page's printable limits
// and against neighbours on the same row.

#include "model/EngineState.h"
#include "model/Page.h"
#include "model/BandTypes.h"
#include "model/View.h"

namespace {

struct RowNeighbours {
    TkmView* left = nullptr;
    TkmView* right = nullptr;
};

// Whether the view stands on the same row as `self`. While a band is
// printed, `self` has been moved to the band's place on the page and the
// views of its band keep their places inside the band.
bool onSameRow(const TkmView& v, const TkmView& self)
{
    const std::optional<TkmEngineState::BandArea>& printing = Engine().PrintingBand;
    if (Engine().RunMode == rmBuild && printing && self.OwnerBand && v.OwnerBand == self.OwnerBand)
        return v.Top + printing->Top == self.Top;
    return v.Top == self.Top;
}

RowNeighbours findNeighbours(const TkmView& self, const TkmPage& page)
{
    RowNeighbours n;
    for (TkmView* v : page.ObjectList()) {
        if (v == &self || v->IsBandView() || !onSameRow(*v, self))
            continue;
        // Ties in Left: the later object wins on the left, the earlier on the right.
        if (v->BandAlign == baLeft && v->Left < self.Left && (!n.left || v->Left >= n.left->Left))
            n.left = v;
        if (v->BandAlign == baRight && v->Left > self.Left && (!n.right || v->Left < n.right->Left))
            n.right = v;
    }
    return n;
}

// Band views keep their band type in the low bits of FrameTyp.
bool isCrossBand(const TkmView* band) { return band && IsCrossBandType(band->FrameTyp & kBandTypeMask); }

}  // namespace

void TkmView::ApplyBandAlign()
{
    if (BandAlign == baNone || IsBandView())
        return;
    const bool design = Engine().RunMode == rmDesign;
    const TkmPage* page = design ? OwnerPage : Engine().CurrentPage;
    if (!page)
        return;
    const int L = page->LeftMargin();
    const int R = page->RightLimit();
    switch (BandAlign) {
    case baLeft: {
        const RowNeighbours n = findNeighbours(*this, *page);
        Left = n.left ? n.left->Left + n.left->Width : L;
        break;
    }
    case baRight: {
        const RowNeighbours n = findNeighbours(*this, *page);
        Left = n.right ? n.right->Left - Width - 1 : R - Width;
        break;
    }
    case baRest: {
        const RowNeighbours n = findNeighbours(*this, *page);
        Left = n.left ? n.left->Left + n.left->Width : L;
        Width = (n.right ? n.right->Left : R) - Left;
        break;
    }
    case baCenter:
        Left = L + ((R - L) - Width) / 2;
        break;
    case baWidth:
        if (!design) {
            if (!Engine().CurrentBand) {
                Left = L;
                Width = R - L - 1;
            }
        } else if (const TkmView* band = FindOwnerBandView(); isCrossBand(band)) {
            Left = band->Left;
            Width = band->Width;
        } else {
            Left = L;
            Width = R - L;
        }
        break;
    case baBottom:
        if (design) {
            if (const TkmView* band = FindOwnerBandView())
                Top = band->Top + band->Height - Height;
        }
        break;
    case baTop:
        if (design) {
            if (const TkmView* band = FindOwnerBandView())
                Top = band->Top;
        }
        break;
    default:
        break;
    }
}
