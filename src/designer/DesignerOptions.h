#pragma once

#include <QString>

class QSettings;

// The designer's options and the values of the text editor it keeps for
// it, as stored per user under "Form/TkmDesignerForm".
struct TkmDesignerOptions {
    int GridSize = 4;  // 4, 8 or 18 pixels, both axes
    bool GridShow = true;
    bool GridAlign = true;
    int Units = 0;  // 0 pixels, 1 millimetres, 2 inches
    bool GrayButtons = false;
    bool EditAfterInsert = true;
    bool ShowContentWhileMoving = true;
    int PagePosition = 5;  // 3 left, 4 right, 5 centre
    bool BandTitles = true;
    bool LocalizedPropNames = false;
    bool UnlimitedHeight = false;
    bool DisableUndo = false;
    bool SyntaxHighlight = true;
    QString TextFontName = QStringLiteral("Arial");
    int TextFontSize = 10;
    QString ScriptFontName = QStringLiteral("Courier New");
    int ScriptFontSize = 10;
    bool UseDefaultFont = true;
    int SplitterPos = 100;

    // Missing or unusable values keep their defaults.
    void Read(QSettings& settings);
    void Write(QSettings& settings) const;
};

// The settings group of a window class ("Form/" + class name).
QString FormSettingsGroup(const QString& windowClass);
