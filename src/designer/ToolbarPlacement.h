#pragma once

class QMainWindow;
class QSettings;
class QToolBar;
class QWidget;

// Where the designer's toolbars and tool windows are, kept per user:
// "ToolBar/<name>" holds "isFloat", "isVisible", "XPosition", "YPosition",
// "Width", "Height" and "DockName" (kmDock1 top, kmDock2 left, kmDock3
// bottom, kmDock4 right); "Form/<class>" a window's bounds and "Maximized".
namespace km::design {

// Limits a toolbar to the edges its kind allows: the frame, standard and
// text toolbars are horizontal only (top and bottom).
void SetToolBarOrientation(QToolBar& bar, bool horizontalOnly);

void SaveToolBarSettings(QSettings& settings, const QMainWindow& window, const QToolBar& bar);
// Restores every toolbar of the window: docked ones go to their stored
// edge in rows by their stored position, floating ones float at theirs.
void RestoreToolBarSettings(QSettings& settings, QMainWindow& window);

void SaveWindowPlacement(QSettings& settings, const QWidget& window);
void RestoreWindowPlacement(QSettings& settings, QWidget& window);

}  // namespace km::design
