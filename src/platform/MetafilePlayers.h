#pragma once

#include "platform/ByteCursor.h"

#include <QByteArray>
#include <QString>

namespace km::metafile {

class Canvas;

// Plays the records of an old-style metafile from the cursor's position.
void PlayWmf(Canvas& canvas, ByteCursor records);
// Plays the records of an enhanced metafile, header first.
void PlayEmf(Canvas& canvas, ByteCursor records);

// 8-bit text in the code page of a font's character set.
QString DecodeText(const QByteArray& bytes, int charset);

}  // namespace km::metafile
