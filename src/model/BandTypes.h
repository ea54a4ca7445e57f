#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

// Band type codes; a band view keeps its type in the low 7 bits of FrameTyp.
enum TkmBandType : std::uint8_t {
    btReportTitle = 0,
    btReportSummary = 1,
    btPageHeader = 2,
    btPageFooter = 3,
    btMasterHeader = 4,
    btMasterData = 5,
    btMasterFooter = 6,
    btDetailHeader = 7,
    btDetailData = 8,
    btDetailFooter = 9,
    btSubDetailHeader = 10,
    btSubDetailData = 11,
    btSubDetailFooter = 12,
    btOverlay = 13,
    btColumnHeader = 14,
    btColumnFooter = 15,
    btGroupHeader = 16,
    btGroupFooter = 17,
    btCrossHeader = 18,
    btCrossData = 19,
    btCrossFooter = 20,
    btChild = 21,
    btNone = 22,
};

inline constexpr int kBandTypeCount = 23;
inline constexpr std::uint16_t kBandTypeMask = 127;

// Flags bits of band views beyond Stretched (bit 0).
enum TkmBandFlag : std::uint16_t {
    bfFormNewPage = 2,
    bfPrintIfSubsetEmpty = 4,
    bfBreaked = 8,
    bfOnFirstPage = 16,
    bfOnLastPage = 32,
    bfRepeatHeader = 64,
    bfPrintChildIfInvisible = 128,
};

// A set of band types, one bit per type code.
using TkmBandTypeSet = std::uint32_t;

constexpr TkmBandTypeSet BandTypes(std::initializer_list<int> codes)
{
    TkmBandTypeSet set = 0;
    for (int code : codes)
        set |= TkmBandTypeSet{1} << code;
    return set;
}

constexpr TkmBandTypeSet BandTypeRange(int first, int last)
{
    TkmBandTypeSet set = 0;
    for (int code = first; code <= last; ++code)
        set |= TkmBandTypeSet{1} << code;
    return set;
}

constexpr bool InBandTypes(TkmBandTypeSet set, int code)
{
    return code >= 0 && code < kBandTypeCount && (set >> code) & 1;
}

// Which band types offer which property and designer menu item.
inline constexpr TkmBandTypeSet kChildBandTypes = BandTypeRange(0, 22) & ~BandTypes({btPageFooter});
inline constexpr TkmBandTypeSet kStretchedTypes =
    BandTypeRange(0, 2) | BandTypeRange(4, 12) | BandTypeRange(16, 18) | BandTypes({btChild});
inline constexpr TkmBandTypeSet kFormNewPageTypes = BandTypes({0, 1, 5, 6, 8, 9, 11, 12, 16});
inline constexpr TkmBandTypeSet kPrintIfSubsetEmptyTypes = BandTypes({btMasterData, btDetailData});
inline constexpr TkmBandTypeSet kBreakedTypes = BandTypes({0, 1, 16, 17, 21}) | BandTypeRange(4, 12);
inline constexpr TkmBandTypeSet kOnFirstPageTypes = BandTypes({btPageHeader, btPageFooter});
inline constexpr TkmBandTypeSet kOnLastPageTypes = BandTypes({btPageFooter});
inline constexpr TkmBandTypeSet kRepeatHeaderTypes = BandTypes({4, 7, 10, 16, 18});
inline constexpr TkmBandTypeSet kDataBandTypes = BandTypes({btMasterData, btDetailData, btSubDetailData});
inline constexpr TkmBandTypeSet kCrossBandTypes = BandTypeRange(btCrossHeader, btCrossFooter);

// Cross bands are vertical strips spanning the page height.
constexpr bool IsCrossBandType(int code) { return InBandTypes(kCrossBandTypes, code); }

// One flag of a band: its property name, bit, the types that offer it and
// its designer menu text (empty for flags without a menu item of their own).
struct TkmBandFlagInfo {
    const char* PropName;
    std::uint16_t Bit;
    TkmBandTypeSet Types;
    const char* MenuText;
    // The menu item sets the flag on every selected object, not just this band.
    bool AppliesToSelection;
};

// The band flags in the order they are registered as properties.
const std::vector<TkmBandFlagInfo>& BandFlags();

// Code name of a band type ("ReportTitle"), empty outside 0..22.
QString BandTypeCodeName(int code);
// The designer's name of a band type, from resource texts 55077 to 55099.
QString BandTypeName(int code);
// Element name of the band type in the XML form; empty for types with none.
QString BandXmlElementName(int code);

// What a band type takes of the shared designer menu items.
enum class TkmBandMenuBase { Full, SeparatorOnly, Nothing };
TkmBandMenuBase BandMenuBase(int code);
// The band's own check items, in menu order.
std::vector<TkmBandFlagInfo> BandMenuItems(int code);
