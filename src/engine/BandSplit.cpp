// Splitting a band that is taller than the space left across pages: views
// that fit are written, stretchable views are cut at a line boundary and
// continue on the next page, the others move down.

#include "engine/PageFormer.h"

#include "engine/RunContext.h"
#include "model/EngineState.h"
#include "model/View.h"
#include "platform/ScopedValue.h"

#include <algorithm>

namespace {

struct SplitState {
    TkmView* View;
    int Top, Height;
    bool Written = false;
    bool DrawAgain = false;
};

// Views wholly below `view` and starting within its horizontal extent move
// down by `by`.
void shiftBelow(std::vector<SplitState>& views, const TkmView& view, int by)
{
    for (SplitState& other : views) {
        TkmView& o = *other.View;
        if (&o == &view || other.Written)
            continue;
        if (o.Top >= view.Top + view.Height && o.Left >= view.Left && o.Left <= view.Left + view.Width)
            o.Top += by;
    }
}

}  // namespace

void TkmPageFormer::drawSplit(TkmBand& band)
{
    const km::ScopedValue<bool> splitting(splitting_, true);
    makeCurrent(&band);
    std::vector<SplitState> views;
    for (TkmView* view : band.Objects) {
        if (view->OwnerBand != &band || view->ObjKind == okSubReport)
            continue;
        views.push_back({view, view->Top, view->Height});
        if (view->BandAlign == baBottom)
            view->Top = band.CalcHeight - view->Height;
        // Text is prepared once, before the first piece is cut from it.
        if (auto* s = dynamic_cast<TkmStretcheable*>(view); s && s->StretchPass == 0) {
            const km::ScopedValue<int> height(view->Height, view->Height);
            Engine().CurrentObject = view;
            s->MeasureHeight();
        }
    }

    if (!checkPageBreak(band, band.Y, band.DrawnHeight, true)) {
        drawViews(band);
    } else {
        const TkmBand* columnFooter = bands_[btColumnFooter];
        const int footerHeight = columnFooter->View ? columnFooter->Height : 0;
        int a = 0;
        bool left = true;
        while (left && !Run.Terminated()) {
            const int limit = BottomY - footerHeight - band.Y - 2;
            const bool freshPart = pageIsEmpty();
            a = 0;
            if (limit <= 0 && freshPart) {
                // The headers leave no room on any page: what is left is written once.
                for (SplitState& state : views) {
                    if (!state.Written) {
                        state.View->Top = std::max(0, state.View->Top);
                        drawObject(band, *state.View);
                        state.Written = true;
                    }
                }
                break;
            }
            for (SplitState& state : views) {
                if (state.Written)
                    continue;
                TkmView& view = *state.View;
                auto* stretchable = dynamic_cast<TkmStretcheable*>(&view);
                if (view.Top >= 0 && view.Top < limit) {
                    if (view.Top + view.Height < limit) {
                        drawObject(band, view);
                        state.Written = true;
                        a = std::max(a, view.Top + view.Height);
                    } else if (stretchable) {
                        const int height = view.Height;
                        view.Height = limit - view.Top + 1;
                        const int r = stretchable->LeftoverHeight();
                        const int m = stretchable->MinimumHeight();
                        if (m < view.Height) {
                            stretchable->StretchPass = 2;
                            drawObject(band, view);
                        } else if (view.Top == 0 && freshPart) {
                            // Not even one line fits on an empty page: written once, cut.
                            drawObject(band, view);
                            state.Written = true;
                            a = std::max(a, limit);
                            view.Height = height;
                            continue;
                        }
                        view.Height = height;
                        shiftBelow(views, view, r);
                        view.Height += r;
                    } else if (view.Top == 0 && freshPart) {
                        // Taller than any page: written once and cut at its bottom.
                        drawObject(band, view);
                        state.Written = true;
                        a = std::max(a, limit);
                    } else {
                        view.Top = limit;
                    }
                } else if (view.Top < 0) {
                    const int d = view.Top + view.Height;
                    if (d < 0) {
                        state.Written = true;
                    } else if (d < limit) {
                        view.Height = d;
                        view.Top = 0;
                        if (stretchable)
                            stretchable->StretchPass = 2;
                        if (view.Flags & flStretched)
                            state.DrawAgain = true;
                        else
                            drawObject(band, view);
                        state.Written = true;
                        a = std::max(a, d);
                    } else {
                        const int top = view.Top;
                        const int height = view.Height;
                        view.Top = 0;
                        view.Height = limit;
                        // What is left over is asked before the part is written, as for
                        // the first part: afterwards the view has moved on to the next part.
                        const int r = stretchable ? stretchable->LeftoverHeight() : 0;
                        if (stretchable)
                            stretchable->StretchPass = 2;
                        drawObject(band, view);
                        view.Top = top;
                        view.Height = height;
                        shiftBelow(views, view, r);
                        view.Height += r;
                    }
                }
            }
            left = false;
            for (SplitState& state : views) {
                if (!state.Written) {
                    state.View->Top -= limit;
                    left = true;
                }
            }
            if (left) {
                checkPageBreak(band, CurY, 10000);
                band.Y = CurY;
            }
        }
        band.DrawnHeight = a;
        for (SplitState& state : views) {
            if (state.DrawAgain) {
                state.View->Height = band.DrawnHeight;
                drawObject(band, *state.View);
            }
        }
    }
    for (SplitState& state : views) {
        state.View->Top = state.Top;
        state.View->Height = state.Height;
    }
    CurY += band.DrawnHeight;
}
