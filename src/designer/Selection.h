#pragma once

#include "model/View.h"

#include <QRegion>

#include <unordered_map>
#include <vector>

class TkmPage;

// An object's geometry as it was when the group frame was computed.
struct TkmSavedRect {
    int X = 0, Y = 0, W = 0, H = 0;
};

// The selection on the current page, shared by the whole designer: the
// objects' IsSelected flags with their count, the object clicked last and
// the frame of a multiple selection.
class TkmSelection {
public:
    void SetPage(TkmPage* page);
    TkmPage* Page() const { return page_; }

    // SelectedCount: how many objects of the page are selected.
    int Count() const { return count_; }
    // The selected objects in list order.
    std::vector<TkmView*> Selected() const;
    // The one selected object, or none unless exactly one is selected.
    TkmView* Single() const;
    // The selected object with the highest list index.
    TkmView* LastSelected() const;

    void DeselectAll();
    void SelectOnly(TkmView* view);
    void Select(TkmView* view);
    void Toggle(TkmView* view);
    void SelectAll();
    // Takes the count from the flags again, after objects came or went.
    void Recount();

    // LastClicked after a click on `hit`: the hit object when it is the only
    // selection; kept while a multiple selection holds it; else none.
    void UpdateLastClicked(TkmView* hit);

    // Selects every object whose box touches the rectangle (edges count),
    // bands only when that selects nothing else.
    void SelectTouching(const TkmRect& band);
    // A band moved alone carries the non-band objects wholly inside it.
    void SelectBandContents(const TkmView& band);

    // The frame of a multiple selection; with fewer than two objects
    // selected CornerObject is -1 and the frame is not valid.
    void ComputeGroupFrame();
    TkmSavedRect SavedRectOf(const TkmView* view) const;

    // Region covered by the selected objects (extended: with their handles).
    QRegion Region(bool extended) const;

    TkmView* LastClicked = nullptr;
    TkmRect FrameRect;
    TkmRect SavedFrameRect;
    bool GroupFrameValid = false;
    int CornerObject = -1;
    int GroupLeft = 0;
    int GroupTop = 0;

private:
    TkmPage* page_ = nullptr;
    int count_ = 0;
    std::unordered_map<const TkmView*, TkmSavedRect> saved_;
};
