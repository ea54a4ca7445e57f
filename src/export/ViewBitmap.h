#pragma once

#include <QImage>

class TkmView;

// The view painted alone onto a white bitmap one pixel wider and higher
// than itself, at zoom 1, as a report being built draws it. A null image
// for a view without size or one too large to hold in memory.
QImage PaintedView(TkmView& view);
