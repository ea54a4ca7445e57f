#pragma once

#include "platform/ByteCursor.h"

#include <QByteArray>
#include <QString>

namespace km::metafile {

class Canvas;
struct Font;

// Plays the records of an old-style metafile from the cursor's position.
void PlayWmf(Canvas& canvas, ByteCursor records);
// Plays the records of an enhanced metafile, header first.
void PlayEmf(Canvas& canvas, ByteCursor records);

// 8-bit text in the code page of a font's character set.
QString DecodeText(const QByteArray& bytes, int charset);
// 8-bit text drawn in a font: symbol fonts show their own characters,
// other fonts the characters of their code page.
QString DecodeFontText(const QByteArray& bytes, const Font& font);
// 16-bit text drawn in a font (symbol fonts' private-use form mapped).
QString WideFontText(const QString& text, const Font& font);

}  // namespace km::metafile
