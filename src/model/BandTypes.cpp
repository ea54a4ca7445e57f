/*
 * Maps band type codes 0..22 to their code names, designer names and XML element names, and
 * decides which designer menu items each band type offers. Both name tables are indexed by the
 * code, so their entries follow TkmBandType order. Every lookup checks the range first and returns
 * an empty string outside it. BandFlags lists each band flag once with the types that offer it,
 * and BandMenuItems filters that list for one type and reorders it for the menu.
 */
#include "model/BandTypes.h"

#include "model/View.h"
#include "platform/KmLocale.h"

#include <array>

namespace {


constexpr std::array<const char*, kBandTypeCount> kCodeNames = {
    "ReportTitle",     "ReportSummary",   "PageHeader",    "PageFooter",      "MasterHeader", "MasterData",
    "MasterFooter",    "DetailHeader",    "DetailData",    "DetailFooter",    "SubDetailHeader",
    "SubDetailData",   "SubDetailFooter", "Overlay",       "ColumnHeader",    "ColumnFooter", "GroupHeader",
    "GroupFooter",     "CrossHeader",     "CrossData",     "CrossFooter",     "Child",        "None",
};

// Master, detail and subdetail headers share TkmHeader, and their footers share TkmFooter. An
// empty entry means the type has no element, and WriteXmlAttributes then writes nothing for it.
constexpr std::array<const char*, kBandTypeCount> kXmlElementNames = {
    "TkmReportTitle", "TkmReportSummary", "TkmPageHeader",  "TkmPageFooter",   "TkmHeader",     "TkmMasterData",
    "TkmFooter",      "TkmHeader",        "TkmDetailData",  "TkmFooter",       "TkmHeader",     "TkmSubDetailData",
    "TkmFooter",      "",                 "TkmColumnHeader", "TkmColumnFooter", "TkmGroupHeader", "TkmGroupFooter",
    "",               "",                 "",               "TkmChild",        "",
};

bool validCode(int code) { return code >= 0 && code < kBandTypeCount; }

}  // namespace

const std::vector<TkmBandFlagInfo>& BandFlags()
{
    // Built once on first call, so the returned reference stays valid for the program's life. The
    // order is both the property registration order and the base menu order. Stretched has no menu
    // text, so menus leave it out.
    static const std::vector<TkmBandFlagInfo> flags = {
        {"PrintChildIfInvisible", bfPrintChildIfInvisible, kChildBandTypes, "打印子Band不可见", false},
        {"Stretched", flStretched, kStretchedTypes, nullptr, false},
        {"FormNewPage", bfFormNewPage, kFormNewPageTypes, "强迫换页", true},
        {"PrintIfSubsetEmpty", bfPrintIfSubsetEmpty, kPrintIfSubsetEmptyTypes, "为空时打印", true},
        {"Breaked", bfBreaked, kBreakedTypes, "分隔", true},
        {"OnFirstPage", bfOnFirstPage, kOnFirstPageTypes, "在第一页", false},
        {"OnLastPage", bfOnLastPage, kOnLastPageTypes, "在最后一页", false},
        {"RepeatHeader", bfRepeatHeader, kRepeatHeaderTypes, "显示所有页", false},
    };
    return flags;
}

QString BandTypeCodeName(int code)
{
    return validCode(code) ? QString::fromLatin1(kCodeNames[static_cast<size_t>(code)]) : QString();
}

QString BandTypeName(int code) { return validCode(code) ? LoadText(km::txt::FirstBandType + code) : QString(); }

QString BandXmlElementName(int code)
{
    return validCode(code) ? QString::fromLatin1(kXmlElementNames[static_cast<size_t>(code)]) : QString();
}

TkmBandMenuBase BandMenuBase(int code)
{
    if (code == btPageFooter)
        return TkmBandMenuBase::SeparatorOnly;
    // Overlay, column header and column footer (13..15) are excluded, along with cross data, cross
    // footer and None. Cross header (18) and Child (21) are not in the set and get the full menu.
    if (InBandTypes(BandTypeRange(btOverlay, btColumnFooter) | BandTypes({btCrossData, btCrossFooter, btNone}), code))
        return TkmBandMenuBase::Nothing;
    return TkmBandMenuBase::Full;
}

std::vector<TkmBandFlagInfo> BandMenuItems(int code)
{
    std::vector<TkmBandFlagInfo> items;
    // Points into the static list from BandFlags, so it stays valid after the loop.
    const TkmBandFlagInfo* childItem = nullptr;
    for (const TkmBandFlagInfo& flag : BandFlags()) {
        if (!flag.MenuText || !InBandTypes(flag.Types, code))
            continue;
        // For a master data band (5), FormNewPage, PrintIfSubsetEmpty, Breaked and
        // PrintChildIfInvisible pass the filter. The result lists the first three in that order,
        // then the child item.
        if (flag.Bit == bfPrintChildIfInvisible)
            childItem = &flag;
        else
            items.push_back(flag);
    }
    // The child-band item closes the menu.
    if (childItem)
        items.push_back(*childItem);
    return items;
}
