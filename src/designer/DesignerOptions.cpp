/*
 * Reads and writes the designer options in the per-user settings under the designer's form group.
 * Reading goes through lenient helpers that fall back to the current value for anything missing or
 * unreadable, and a few numeric options are pulled back into range. Writing stores the same keys,
 * so a round trip keeps every value.
 */
#include "designer/DesignerOptions.h"

#include <QSettings>

namespace {

int readInt(const QSettings& s, const char* key, int fallback)
{
    bool ok = false;
    // A stored value that does not convert to a number, such as an empty or textual one, gives the
    // fallback.
    const int value = s.value(QLatin1String(key)).toInt(&ok);
    return ok ? value : fallback;
}

bool readBool(const QSettings& s, const char* key, bool fallback)
{
    const QVariant value = s.value(QLatin1String(key));
    if (!value.isValid())
        return fallback;
    // Accepts "true", "1", "false" and "0" in any case and with surrounding blanks; anything else
    // keeps the fallback.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return fallback;
}

}  // namespace

// For example "TkmDesignerForm" gives "Form/TkmDesignerForm".
QString FormSettingsGroup(const QString& windowClass) { return QStringLiteral("Form/") + windowClass; }

void TkmDesignerOptions::Read(QSettings& s)
{
    s.beginGroup(FormSettingsGroup(QStringLiteral("TkmDesignerForm")));
    GridSize = readInt(s, "GridSize", GridSize);
    // Sizes outside 1 to 100 fall back to 4.
    if (GridSize <= 0 || GridSize > 100)
        GridSize = 4;
    GridAlign = readBool(s, "GridAlign", GridAlign);
    GridShow = readBool(s, "GridShow", GridShow);
    Units = readInt(s, "Units", Units);
    // Only 0, 1 and 2 are kept; any other unit goes back to 0.
    if (Units < 0 || Units > 2)
        Units = 0;
    GrayButtons = readBool(s, "GrayButtons", GrayButtons);
    EditAfterInsert = readBool(s, "EditAfterInsert", EditAfterInsert);
    // The flag is stored under "Selection" as the number 1 or 0 and read back as any non-zero
    // number.
    ShowContentWhileMoving = readInt(s, "Selection", ShowContentWhileMoving ? 1 : 0) != 0;
    PagePosition = readInt(s, "PagePosition", PagePosition);
    // Only 3, 4 and 5 are kept; any other position goes back to 5, the centre.
    if (PagePosition < 3 || PagePosition > 5)
        PagePosition = 5;
    BandTitles = readBool(s, "BandTitles", BandTitles);
    LocalizedPropNames = readBool(s, "LocalizedPropNames", LocalizedPropNames);
    UnlimitedHeight = readBool(s, "UnlimitedHeight", UnlimitedHeight);
    DisableUndo = readBool(s, "DisableUndo", DisableUndo);
    SyntaxHighlight = readBool(s, "SyntaxHighlight", SyntaxHighlight);
    TextFontName = s.value(QStringLiteral("TextFontName"), TextFontName).toString();
    TextFontSize = readInt(s, "TextFontSize", TextFontSize);
    ScriptFontName = s.value(QStringLiteral("ScriptFontName"), ScriptFontName).toString();
    ScriptFontSize = readInt(s, "ScriptFontSize", ScriptFontSize);
    UseDefaultFont = readBool(s, "UseDefaultFont", UseDefaultFont);
    SplitterPos = readInt(s, "SplitterPos", SplitterPos);
    s.endGroup();
}

void TkmDesignerOptions::Write(QSettings& s) const
{
    s.beginGroup(FormSettingsGroup(QStringLiteral("TkmDesignerForm")));
    s.setValue(QStringLiteral("GridSize"), GridSize);
    s.setValue(QStringLiteral("GridAlign"), GridAlign);
    s.setValue(QStringLiteral("GridShow"), GridShow);
    s.setValue(QStringLiteral("Units"), Units);
    s.setValue(QStringLiteral("GrayButtons"), GrayButtons);
    s.setValue(QStringLiteral("EditAfterInsert"), EditAfterInsert);
    s.setValue(QStringLiteral("Selection"), ShowContentWhileMoving ? 1 : 0);
    s.setValue(QStringLiteral("PagePosition"), PagePosition);
    s.setValue(QStringLiteral("BandTitles"), BandTitles);
    s.setValue(QStringLiteral("LocalizedPropNames"), LocalizedPropNames);
    s.setValue(QStringLiteral("UnlimitedHeight"), UnlimitedHeight);
    s.setValue(QStringLiteral("DisableUndo"), DisableUndo);
    s.setValue(QStringLiteral("SyntaxHighlight"), SyntaxHighlight);
    s.setValue(QStringLiteral("TextFontName"), TextFontName);
    // The font sizes are stored as text; readInt converts them back to numbers.
    s.setValue(QStringLiteral("TextFontSize"), QString::number(TextFontSize));
    s.setValue(QStringLiteral("ScriptFontName"), ScriptFontName);
    s.setValue(QStringLiteral("ScriptFontSize"), QString::number(ScriptFontSize));
    s.setValue(QStringLiteral("UseDefaultFont"), UseDefaultFont);
    s.setValue(QStringLiteral("SplitterPos"), SplitterPos);
    s.endGroup();
}
