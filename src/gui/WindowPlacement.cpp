/*
 * Saves and restores a window's position, size and maximised state in the application's QSettings
 * store, with one key per value under "Form/<class>/". Saving a maximised window records its
 * normal geometry. Restoring therefore sets that geometry first and then adds or clears the
 * maximised state on top. Missing keys fall back to the window's current geometry, and a missing
 * Maximized key counts as maximised.
 */
#include "gui/WindowPlacement.h"

#include <QSettings>
#include <QWidget>

namespace km::gui {

namespace {

QString key(const QString& className, const char* name)
{
    // For class name "MainForm" and name "Width" the key is "Form/MainForm/Width".
    return QStringLiteral("Form/") + className + QLatin1Char('/') + QLatin1String(name);
}

}  // namespace

void SaveWindowPlacement(const QWidget& window, const QString& className)
{
    QSettings settings;
    // A maximised window's geometry is its maximised frame; normalGeometry is the size it returns
    // to, so that is what gets stored.
    const QRect bounds = window.isMaximized() ? window.normalGeometry() : window.geometry();
    settings.setValue(key(className, "XPosition"), bounds.x());
    settings.setValue(key(className, "YPosition"), bounds.y());
    settings.setValue(key(className, "Width"), bounds.width());
    settings.setValue(key(className, "Height"), bounds.height());
    settings.setValue(key(className, "Maximized"), window.isMaximized());
}

void RestoreWindowPlacement(QWidget& window, const QString& className)
{
    const QSettings settings;
    const QRect current = window.geometry();
    const QRect bounds(settings.value(key(className, "XPosition"), current.x()).toInt(),
                       settings.value(key(className, "YPosition"), current.y()).toInt(),
                       settings.value(key(className, "Width"), current.width()).toInt(),
                       settings.value(key(className, "Height"), current.height()).toInt());
    window.setGeometry(bounds);
    // The default of true is what makes a window with no saved placement open maximised.
    if (settings.value(key(className, "Maximized"), true).toBool())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    else
        window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
}

}  // namespace km::gui
