#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the preview's toolbar and of the print dialog, drawn
// here so that they look the same on every desktop.
namespace km::icons {

enum class Glyph { Zoom, Open, Save, Print, Find, PageSetup, Help, Exit, PageUp, PageDown };

// A toolbar glyph; `grayed` draws it grey until the mouse is over it.
QIcon Icon(Glyph glyph, bool grayed = false);
// A printer, 18 x 16 pixels, for the printer list.
QPixmap Printer();
// Sheets printed collated (74 x 53 pixels) or not (92 x 40).
QPixmap CollatedSheets();
QPixmap UncollatedSheets();

}  // namespace km::icons
