#pragma once

#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The designer's own pictures (SVG in the resource ":/designer/icons").
namespace km::design {

// Our icon of that name, drawn at the usual toolbar and menu sizes.
QIcon Icon(const QString& name);
// The desktop theme's icon of that name, with ours as the fallback.
QIcon ThemeIcon(const QString& themeName, const QString& ourName);
// A picture of the icon at the size in pixels.
QPixmap Picture(const QString& name, int size);
// A colour-bar icon: the icon with its pure red pixels painted in the
// colour, or for "no colour" left blank with a line across the bar.
QIcon ColorBarIcon(const QString& name, const QColor& color, bool noColor);
// The icon grey as long as the pointer is not over its button (the
// designer option GrayButtons): a grey copy as the normal picture, the
// icon itself as the active one.
QIcon GrayUntilPointed(const QIcon& icon);
// The pencil cursor of the line tool.
QCursor PencilCursor();

}  // namespace km::design
