#pragma once

#include "model/BandTypes.h"

#include <QString>

#include <memory>

class TkmBandView;
class TkmMemoView;
class TkmPage;
class TkmReport;
class TkmView;

// Builds report templates in code, the way a user would draw them: pages,
// bands at a height, text objects placed on bands, and data components on a
// dialog page. Coordinates are report units on the page.
class TemplateBuilder {
public:
    explicit TemplateBuilder(TkmReport& report) : report_(report) {}

    // A new report page named "Page" + number (A4 portrait by default).
    TkmPage& AddPage();
    // A new dialog page for data components.
    TkmPage& AddDialogPage();

    // A band of the type across the page's printable width (from the left
    // margin to the right one); `data` is the
    // dataset text of data bands or the condition of a group header.
    TkmBandView& AddBand(TkmPage& page, TkmBandType type, int top, int height, const QString& data = {},
                         const QString& name = {});
    // A text object inside a band, at (left, top) relative to the band's
    // top-left corner.
    TkmMemoView& AddText(TkmPage& page, const TkmBandView& band, int left, int top, int width, int height,
                         const QString& text);
    // A text object at page coordinates.
    TkmMemoView& AddTextAt(TkmPage& page, int left, int top, int width, int height, const QString& text);
    // A view of the class at page coordinates, named prefix + number.
    template <class View>
    View& AddViewAt(TkmPage& page, int left, int top, int width, int height, const QString& prefix)
    {
        return static_cast<View&>(placeView(page, std::make_unique<View>(), left, top, width, height, prefix));
    }
    // A data component ("TkmADODatabase", "TkmADOTable", "TkmADOQuery") on
    // a dialog page.
    TkmView& AddComponent(TkmPage& page, const QString& className, const QString& name);

private:
    TkmView& placeView(TkmPage& page, std::unique_ptr<TkmView> view, int left, int top, int width, int height,
                       const QString& prefix);
    QString uniqueName(const QString& prefix);

    TkmReport& report_;
    int counter_ = 0;
};
