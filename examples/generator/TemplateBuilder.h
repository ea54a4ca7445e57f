#pragma once

#include "model/BandTypes.h"

#include <QString>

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

    // A band of the type across the page's printable width; `data` is the
    // dataset text of data bands or the condition of a group header.
    TkmBandView& AddBand(TkmPage& page, TkmBandType type, int top, int height, const QString& data = {},
                         const QString& name = {});
    // A text object inside a band, at (left, top) relative to the band.
    TkmMemoView& AddText(TkmPage& page, const TkmBandView& band, int left, int top, int width, int height,
                         const QString& text);
    // A text object at page coordinates.
    TkmMemoView& AddTextAt(TkmPage& page, int left, int top, int width, int height, const QString& text);
    // A data component ("TkmADODatabase", "TkmADOTable", "TkmADOQuery") on
    // a dialog page.
    TkmView& AddComponent(TkmPage& page, const QString& className, const QString& name);

private:
    QString uniqueName(const QString& prefix);

    TkmReport& report_;
    int counter_ = 0;
};
