#pragma once

#include "export/pdf/PdfFonts.h"

#include <QByteArray>
#include <QRectF>

#include <map>
#include <utility>

class QImage;

namespace km::pdf {

class File;

// What the pages of a document share: fonts, pictures and transparency
// states, written once and named in one resource dictionary.
class Resources {
public:
    explicit Resources(File& file);

    FontTable& Fonts() { return fonts_; }
    // The name of a picture's image object, written the first time it is
    // drawn; the same picture drawn again is not written again.
    QByteArray ImageName(const QImage& image);
    // The name of the state with these fill and stroke opacities.
    QByteArray AlphaState(int fill, int stroke);
    // Writes the fonts and the resource dictionary as object `id`.
    void Write(int id);

private:
    int WriteImage(const QImage& image);

    File& file_;
    FontTable fonts_;
    std::map<qint64, QByteArray> images_;
    QByteArray imageEntries_;
    std::map<std::pair<int, int>, QByteArray> alphas_;
};

}  // namespace km::pdf
