#pragma once

#include <QString>

class QWidget;

namespace km::gui {

// A window's place in the settings store, under "Form/" + its class name:
// "XPosition", "YPosition", "Width", "Height" and "Maximized" (a window
// never placed opens maximised).
void SaveWindowPlacement(const QWidget& window, const QString& className);
void RestoreWindowPlacement(QWidget& window, const QString& className);

}  // namespace km::gui
