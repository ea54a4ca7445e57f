#pragma once

#include <QImage>
#include <QString>

// The 24 x 24 palette picture of a dialog-page class (the nine controls, the
// lookup control and the data components); a null image for other classes.
QImage ControlPicture(const QString& className);
