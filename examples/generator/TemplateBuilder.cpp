/*
 * Builds a report's pages and objects in code for the example generators. AddPage and
 * AddDialogPage append pages to the wrapped report. AddBand, AddText, AddTextAt and placeView put
 * objects on a page at given positions. Objects made without a given name are named from a prefix
 * plus one counter shared by every prefix, so generated names never repeat within one builder.
 * AddComponent instead uses the caller's name as it stands. AddText takes positions relative to a
 * band and adds the band's Left and Top to them.
 */
#include "TemplateBuilder.h"

#include "app/Report.h"
#include "model/BandView.h"
#include "model/MemoView.h"
#include "model/ObjectRegistry.h"
#include "model/Page.h"
#include "platform/Variant.h"

TkmPage& TemplateBuilder::AddPage()
{
    TkmPage& page = *report_.Pages.Pages(report_.Pages.AddPage());
    // Named after the page count, so the third page added is called "Page3".
    page.Name = QStringLiteral("Page") + QString::number(report_.Pages.Count());
    return page;
}

TkmPage& TemplateBuilder::AddDialogPage()
{
    TkmPage& page = AddPage();
    page.PageType = ptDialog;
    return page;
}

QString TemplateBuilder::uniqueName(const QString& prefix)
{
    return prefix + QString::number(++counter_);
}

TkmBandView& TemplateBuilder::AddBand(TkmPage& page, TkmBandType type, int top, int height, const QString& data,
                                      const QString& name)
{
    auto band = std::make_unique<TkmBandView>();
    // With no name given, the band type's code name minus its first two characters becomes the
    // prefix.
    band->Name = name.isEmpty() ? uniqueName(BandTypeCodeName(type).mid(2)) : name;
    band->SetBandKind(type);
    // The band spans from LeftMargin to RightLimit, so the page's margins must be set before this
    // call.
    band->PlaceAt(page.LeftMargin(), top, page.RightLimit() - page.LeftMargin(), height);
    band->DisplayFormatText = data;
    return static_cast<TkmBandView&>(*page.Add(std::move(band)));
}

TkmMemoView& TemplateBuilder::AddText(TkmPage& page, const TkmBandView& band, int left, int top, int width,
                                      int height, const QString& text)
{
    return AddTextAt(page, band.Left + left, band.Top + top, width, height, text);
}

TkmMemoView& TemplateBuilder::AddTextAt(TkmPage& page, int left, int top, int width, int height, const QString& text)
{
    TkmMemoView& memo = AddViewAt<TkmMemoView>(page, left, top, width, height, QStringLiteral("Memo"));
    // Each "\n" starts a new memo line.
    memo.Memo = text.split(QLatin1Char('\n'));
    return memo;
}

TkmView& TemplateBuilder::placeView(TkmPage& page, std::unique_ptr<TkmView> view, int left, int top, int width,
                                    int height, const QString& prefix)
{
    view->Name = uniqueName(prefix);
    view->PlaceAt(left, top, width, height);
    return *page.Add(std::move(view));
}

TkmView& TemplateBuilder::AddComponent(TkmPage& page, const QString& className, const QString& name)
{
    TkmView* view = page.Add(CreateObject(okAddIn, className));
    view->AssignProperty(QStringLiteral("Name"), km::Variant(name));
    return *view;
}
