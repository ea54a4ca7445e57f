/*
 * Saves and restores where the main window's toolbars and the window itself sit, one QSettings
 * group per toolbar. Saving writes a single toolbar's float flag, visibility, geometry and, when
 * docked, the name of its edge. Restoring reads every direct child toolbar, groups the docked ones
 * by edge, re-adds them row by row in stored order, then places the floating ones and applies
 * visibility last. Stored edges are checked against each bar's allowed areas, so
 * SetToolBarOrientation must run before RestoreToolBarSettings for a horizontal-only limit to take
 * effect.
 */
#include "designer/ToolbarPlacement.h"

#include <QMainWindow>
#include <QSettings>
#include <QToolBar>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace km::design {

namespace {

// The four edges with the names stored under "DockName"; the first entry is also the fallback for
// any area not listed here.
const std::pair<Qt::ToolBarArea, const char*> kDocks[] = {{Qt::TopToolBarArea, "kmDock1"},
                                                          {Qt::LeftToolBarArea, "kmDock2"},
                                                          {Qt::BottomToolBarArea, "kmDock3"},
                                                          {Qt::RightToolBarArea, "kmDock4"}};

QString dockName(Qt::ToolBarArea area)
{
    for (const auto& [a, name] : kDocks) {
        if (a == area)
            return QString::fromLatin1(name);
    }
    // Any area outside the table, such as Qt::NoToolBarArea, is stored as the top edge.
    return QString::fromLatin1(kDocks[0].second);
}

// An empty or unknown name gives nothing, so the caller keeps the area the toolbar has now.
std::optional<Qt::ToolBarArea> dockArea(const QString& name)
{
    for (const auto& [area, n] : kDocks) {
        if (name == QLatin1String(n))
            return area;
    }
    return std::nullopt;
}

// Horizontal edges lay bars out left to right, so the position across the edge is y and the
// position along it is x; vertical edges swap the two.
bool horizontalArea(Qt::ToolBarArea area) { return area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea; }

// A docked bar with its stored point split into Across (which row) and Along (order within the
// row).
struct Placed {
    QToolBar* Bar;
    int Across;
    int Along;
};

}  // namespace

void SetToolBarOrientation(QToolBar& bar, bool horizontalOnly)
{
    bar.setAllowedAreas(horizontalOnly ? (Qt::TopToolBarArea | Qt::BottomToolBarArea) : Qt::AllToolBarAreas);
    bar.setProperty("kmHorizontalOnly", horizontalOnly);
}

void SaveToolBarSettings(QSettings& settings, const QMainWindow& window, const QToolBar& bar)
{
    settings.beginGroup(QStringLiteral("ToolBar/") + bar.objectName());
    const bool floating = bar.isFloating();
    settings.setValue(QStringLiteral("isFloat"), floating);
    settings.setValue(QStringLiteral("isVisible"), !bar.isHidden());
    settings.setValue(QStringLiteral("XPosition"), bar.x());
    settings.setValue(QStringLiteral("YPosition"), bar.y());
    settings.setValue(QStringLiteral("Width"), bar.width());
    settings.setValue(QStringLiteral("Height"), bar.height());
    // A floating bar writes no DockName, so a name from an earlier docked save stays in the group;
    // restore ignores it for floating bars.
    if (!floating)
        settings.setValue(QStringLiteral("DockName"), dockName(window.toolBarArea(const_cast<QToolBar*>(&bar))));
    settings.endGroup();
}

void RestoreToolBarSettings(QSettings& settings, QMainWindow& window)
{
    std::map<Qt::ToolBarArea, std::vector<Placed>> docked;
    std::vector<std::pair<QToolBar*, QPoint>> floating;
    std::vector<std::pair<QToolBar*, bool>> visibility;
    // Only direct children are restored; toolbars nested inside other widgets are left alone.
    const QList<QToolBar*> bars = window.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
    for (QToolBar* bar : bars) {
        Qt::ToolBarArea area = window.toolBarArea(bar);
        settings.beginGroup(QStringLiteral("ToolBar/") + bar->objectName());
        // A bar with no saved "isVisible" counts as never saved: it keeps its place but still gets
        // a visibility entry, visible by default.
        const bool known = settings.contains(QStringLiteral("isVisible"));
        const bool isFloat = settings.value(QStringLiteral("isFloat"), false).toBool();
        const QPoint pos(settings.value(QStringLiteral("XPosition"), bar->x()).toInt(),
                         settings.value(QStringLiteral("YPosition"), bar->y()).toInt());
        // The stored edge is used only when the bar may dock there; otherwise the bar's present
        // area stands.
        if (const auto stored = dockArea(settings.value(QStringLiteral("DockName")).toString());
            stored && (bar->allowedAreas() & *stored))
            area = *stored;
        visibility.emplace_back(bar, settings.value(QStringLiteral("isVisible"), true).toBool());
        settings.endGroup();
        if (!known)
            continue;
        if (isFloat) {
            floating.emplace_back(bar, pos);
            continue;
        }
        const bool horizontal = horizontalArea(area);
        docked[area].push_back(Placed{bar, horizontal ? pos.y() : pos.x(), horizontal ? pos.x() : pos.y()});
    }
    // Docked toolbars row by row (a row starts where the position across
    // moves on by half a toolbar or more), each row by position along.
    for (auto& [area, placed] : docked) {
        std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return a.Across != b.Across ? a.Across < b.Across : a.Along < b.Along;
        });
        // Each map entry received at least one bar, so front() always has an element.
        int rowStart = placed.front().Across;
        for (size_t i = 0; i < placed.size(); ++i) {
            QToolBar* bar = placed[i].Bar;
            // Removing and re-adding each bar in sorted order appends it to the current row; the
            // break inserted first starts a new row. Example with Across values 0, 5 and 26: 5 − 0
            // < 13 keeps the second bar in row one, 26 − 0 ≥ 13 breaks and starts row two at 26.
            window.removeToolBar(bar);
            if (i > 0 && placed[i].Across - rowStart >= 13) {
                window.addToolBarBreak(area);
                rowStart = placed[i].Across;
            }
            window.addToolBar(area, bar);
        }
    }
    for (const auto& [bar, pos] : floating) {
        // Only a bar still docked is turned into a frameless tool window and laid out
        // horizontally; an already floating bar is just moved.
        if (!bar->isFloating()) {
            // A floating toolbar lies horizontally.
            bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
            bar->setOrientation(Qt::Horizontal);
            bar->adjustSize();
        }
        bar->move(pos);
    }
    // Visibility comes last because removeToolBar hides a bar; setting it earlier would be undone
    // by the re-adding above.
    for (const auto& [bar, visible] : visibility)
        bar->setVisible(visible);
}

void SaveWindowPlacement(QSettings& settings, const QWidget& window)
{
    const bool maximized = window.isMaximized();
    // When maximized, the normal geometry is stored, so restoring gives the bounds to return to on
    // un-maximizing.
    const QRect bounds = maximized ? window.normalGeometry() : window.geometry();
    settings.setValue(QStringLiteral("XPosition"), bounds.x());
    settings.setValue(QStringLiteral("YPosition"), bounds.y());
    settings.setValue(QStringLiteral("Width"), bounds.width());
    settings.setValue(QStringLiteral("Height"), bounds.height());
    settings.setValue(QStringLiteral("Maximized"), maximized);
}

void RestoreWindowPlacement(QSettings& settings, QWidget& window)
{
    const QRect bounds(settings.value(QStringLiteral("XPosition"), window.x()).toInt(),
                       settings.value(QStringLiteral("YPosition"), window.y()).toInt(),
                       settings.value(QStringLiteral("Width"), window.width()).toInt(),
                       settings.value(QStringLiteral("Height"), window.height()).toInt());
    // A stored zero or negative size is skipped and the window keeps its present geometry;
    // maximizing is applied afterwards on top of the restored bounds.
    if (bounds.width() > 0 && bounds.height() > 0)
        window.setGeometry(bounds);
    if (settings.value(QStringLiteral("Maximized"), false).toBool())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

}  // namespace km::design
