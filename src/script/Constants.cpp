/*
 * Fills the script's constant table with colour values, system colours, dialog results, font style
 * flags, frame, alignment, pen and message-box codes, CRLF and Null. It also appends enumeration
 * names numbered by their position.
 */
#include "script/Globals.h"

#include <cstdint>

namespace km::script {

namespace {

struct Constant {
    const char* name;
    int value;
};

constexpr Constant kPlainColours[] = {
    {"clWhite", 0xFFFFFF}, {"clBlack", 0},         {"clMaroon", 0x000080}, {"clGreen", 0x008000},
    {"clOlive", 0x008080}, {"clNavy", 0x800000},   {"clPurple", 0x800080}, {"clTeal", 0x808000},
    {"clGray", 0x808080},  {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF}, {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
    {"clTransparent", 0x1FFFFFFF},
};

// System colours: 0x80000000 plus their index.
constexpr const char* kSystemColours[] = {
    "clScrollBar",   "clBackground",     "clActiveCaption", "clInactiveCaption",    "clMenu",
    "clWindow",      "clWindowFrame",    "clMenuText",      "clWindowText",         "clCaptionText",
    "clActiveBorder", "clInactiveBorder", "clAppWorkSpace",  "clHighlight",          "clHighlightText",
    "clBtnFace",     "clBtnShadow",      "clGrayText",      "clBtnText",            "clInactiveCaptionText",
    "clBtnHighlight", "cl3DDkShadow",     "cl3DLight",       "clInfoText",           "clInfoBk",
};

constexpr Constant kOthers[] = {
    {"mrNone", 0},        {"mrOk", 1},          {"mrCancel", 2},       {"mrYes", 6},          {"mrNo", 7},
    {"fsBold", 2},        {"fsItalic", 1},      {"fsUnderline", 4},    {"fsStrikeOut", 8},    {"kmftNone", 0},
    {"kmftRight", 1},     {"kmftBottom", 2},    {"kmftLeft", 4},       {"kmftTop", 8},        {"kmtaLeft", 0},
    {"kmtaRight", 1},     {"kmtaCenter", 2},    {"kmtaVertical", 4},   {"kmtaMiddle", 8},     {"kmtaDown", 16},
    {"baNone", 0},        {"baLeft", 1},        {"baRight", 2},        {"baCenter", 3},       {"baWidth", 4},
    {"baBottom", 5},      {"baTop", 6},         {"baRest", 7},         {"psSolid", 0},        {"psDash", 1},
    {"psDot", 2},         {"psDashDot", 3},     {"psDashDotDot", 4},   {"psDouble", 5},       {"mb_Ok", 0},
    {"mb_OkCancel", 1},   {"mb_YesNo", 4},      {"mb_YesNoCancel", 3}, {"mb_IconError", 16},
    {"mb_IconQuestion", 32}, {"mb_IconInformation", 64}, {"mb_IconWarning", 48},
};

}  // namespace

void FillScriptConstants(TkmVariables& constants)
{
    for (const Constant& c : kPlainColours)
        constants.SetVariable(QString::fromLatin1(c.name), Variant(c.value));
    // Colours are 32-bit integers: the system colours keep their bit pattern
    // and read as negative numbers.
    std::uint32_t index = 0;
    for (const char* name : kSystemColours)
        constants.SetVariable(QString::fromLatin1(name), Variant(static_cast<int>(0x80000000U + index++)));
    for (const Constant& c : kOthers)
        constants.SetVariable(QString::fromLatin1(c.name), Variant(c.value));
    constants.SetVariable(QStringLiteral("CRLF"), Variant(QStringLiteral("\r\n")));
    constants.SetVariable(QStringLiteral("Null"), Variant::null());
}

void AddEnumConstants(TkmVariables& constants, const QString& joinedNames)
{
    // Each name takes its position in the list as its value: "a;b;c" gives a=0, b=1 and c=2. A
    // name already present keeps its value but still uses up its number, so with b present c is
    // still 2. An empty string yields one empty name with value 0.
    const QStringList names = joinedNames.split(QLatin1Char(';'));
    for (int i = 0; i < names.size(); ++i) {
        if (constants.IndexOf(names[i]) < 0)
            constants.SetVariable(names[i], Variant(i));
    }
}

}  // namespace km::script
