/*
 * Tracks the selection of one page through the objects' own IsSelected flags plus a cached count_.
 * The selecting methods keep that count in step, and Recount rebuilds it from the flags. Queries
 * walk the page's object list, so results follow list order, not click order. ComputeGroupFrame
 * snapshots each selected object's geometry into saved_ and fills the frame fields; SavedRectOf
 * serves that snapshot during group scaling, and DeselectAll clears it.
 */
#include "designer/Selection.h"

#include "model/Page.h"

#include <algorithm>
#include <climits>

namespace {

bool touches(const TkmView& v, const TkmRect& r)
{
    // Edges count as touching, so an object whose right edge equals r.Left is included.
    return v.Left <= r.Right && v.Left + v.Width >= r.Left && v.Top <= r.Bottom && v.Top + v.Height >= r.Top;
}

}  // namespace

void TkmSelection::SetPage(TkmPage* page)
{
    // The page is switched before DeselectAll, so the flags cleared are those of the new page;
    // objects on the previous page keep theirs.
    page_ = page;
    DeselectAll();
}

std::vector<TkmView*> TkmSelection::Selected() const
{
    std::vector<TkmView*> selected;
    if (!page_)
        return selected;
    for (TkmView* v : page_->ObjectList()) {
        if (v->IsSelected)
            selected.push_back(v);
    }
    return selected;
}

TkmView* TkmSelection::Single() const
{
    if (count_ != 1)
        return nullptr;
    return LastSelected();
}

TkmView* TkmSelection::LastSelected() const
{
    if (!page_)
        return nullptr;
    const auto& list = page_->ObjectList();
    // Walks from the end, so with objects 2 and 5 selected, object 5 is returned.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->IsSelected)
            return *it;
    }
    return nullptr;
}

void TkmSelection::DeselectAll()
{
    if (page_) {
        for (TkmView* v : page_->ObjectList())
            v->IsSelected = false;
    }
    count_ = 0;
    LastClicked = nullptr;
    GroupFrameValid = false;
    CornerObject = -1;
    saved_.clear();
}

void TkmSelection::SelectOnly(TkmView* view)
{
    DeselectAll();
    Select(view);
}

void TkmSelection::Select(TkmView* view)
{
    // Selecting null or an object that is already selected changes nothing, which keeps the count
    // from being raised twice.
    if (view && !view->IsSelected) {
        view->IsSelected = true;
        ++count_;
    }
}

void TkmSelection::Toggle(TkmView* view)
{
    if (!view)
        return;
    // The count moves by one in whichever direction the flag went.
    view->IsSelected = !view->IsSelected;
    count_ += view->IsSelected ? 1 : -1;
}

void TkmSelection::SelectAll()
{
    if (!page_)
        return;
    for (TkmView* v : page_->ObjectList())
        v->IsSelected = true;
    // The count is taken from the page, and the group frame is computed at once because every
    // object is now selected.
    count_ = page_->Count();
    ComputeGroupFrame();
}

void TkmSelection::Recount()
{
    count_ = static_cast<int>(Selected().size());
    // LastClicked is dropped when it is no longer in the page's list or no longer selected, for
    // example after it was deleted.
    if (LastClicked && (!page_ || page_->IndexOf(LastClicked) < 0 || !LastClicked->IsSelected))
        LastClicked = nullptr;
}

void TkmSelection::UpdateLastClicked(TkmView* hit)
{
    // With one selected object the hit becomes LastClicked. A multiple selection keeps LastClicked
    // only while it stays selected, and an empty selection clears it.
    if (count_ == 1)
        LastClicked = hit;
    else if (count_ > 1 && LastClicked && !LastClicked->IsSelected)
        LastClicked = nullptr;
    else if (count_ == 0)
        LastClicked = nullptr;
}

void TkmSelection::SelectTouching(const TkmRect& band)
{
    if (!page_)
        return;
    for (TkmView* v : page_->ObjectList()) {
        // The first pass skips bands, and the second pass takes every touching object, bands
        // included. The test is on the whole count, so a selection made before the call also stops
        // the second pass.
        if (!v->IsBandView() && touches(*v, band))
            Select(v);
    }
    if (count_ > 0)
        return;
    for (TkmView* v : page_->ObjectList()) {
        if (touches(*v, band))
            Select(v);
    }
}

void TkmSelection::SelectBandContents(const TkmView& band)
{
    if (!page_)
        return;
    for (TkmView* v : page_->ObjectList()) {
        // Only objects lying wholly inside the band (coinciding edges allowed) are added; bands
        // and objects already selected are skipped.
        if (v->IsBandView() || v->IsSelected)
            continue;
        if (v->Left >= band.Left && v->Left + v->Width <= band.Left + band.Width && v->Top >= band.Top &&
            v->Top + v->Height <= band.Top + band.Height)
            Select(v);
    }
}

void TkmSelection::ComputeGroupFrame()
{
    saved_.clear();
    GroupFrameValid = false;
    CornerObject = -1;
    // The snapshot and frame are cleared first, so with fewer than two selected objects the frame
    // stays invalid and CornerObject stays -1.
    if (!page_ || count_ < 2)
        return;
    int left = INT_MAX;
    int top = INT_MAX;
    int cornerRight = INT_MIN;
    int cornerBottom = INT_MIN;
    const auto& list = page_->ObjectList();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const TkmView* v = list[static_cast<size_t>(i)];
        if (!v->IsSelected)
            continue;
        saved_[v] = TkmSavedRect{v->Left, v->Top, v->Width, v->Height};
        left = std::min(left, v->Left);
        top = std::min(top, v->Top);
        const int right = v->Left + v->Width;
        const int bottom = v->Top + v->Height;
        // CornerObject is the list index of the object with the greatest right edge, with ties
        // going to the greater bottom. For example, right edges 100 and 100 with bottoms 40 and 60
        // pick the second. The frame takes its right and bottom from that one object.
        if (right > cornerRight || (right == cornerRight && bottom > cornerBottom)) {
            cornerRight = right;
            cornerBottom = bottom;
            CornerObject = i;
        }
    }
    GroupLeft = left;
    GroupTop = top;
    FrameRect = TkmRect{left, top, cornerRight, cornerBottom};
    SavedFrameRect = FrameRect;
    GroupFrameValid = true;
}

TkmSavedRect TkmSelection::SavedRectOf(const TkmView* view) const
{
    const auto it = saved_.find(view);
    if (it != saved_.end())
        return it->second;
    // An object missing from the snapshot is answered with its current geometry.
    return TkmSavedRect{view->Left, view->Top, view->Width, view->Height};
}

QRegion TkmSelection::Region(bool extended) const
{
    QRegion region;
    // The result is the union of each selected object's clip region, taken in list order.
    for (const TkmView* v : Selected())
        region += v->ClipRegion(extended);
    return region;
}
