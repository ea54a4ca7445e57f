/*
 * Collects what all pages of a PDF share and writes it as one resource dictionary. ImageName
 * writes each picture as an image object the first time it sees it, keyed by the QImage cache key,
 * and adds its entry to imageEntries_. AlphaState names opacity pairs on first use, and the fonts
 * live in the FontTable. Write lists only what has been asked for so far, so it must come after
 * every page is drawn.
 */
#include "export/pdf/PdfResources.h"

#include "export/pdf/PdfFile.h"

#include <QImage>

namespace km::pdf {

Resources::Resources(File& file) : file_(file), fonts_(file) {}

QByteArray Resources::ImageName(const QImage& image)
{
    // Copies of one QImage share a cache key, so they reuse the first object and its name (for
    // example Im12) instead of being written again.
    const qint64 key = image.cacheKey();
    if (const auto found = images_.find(key); found != images_.end())
        return found->second;
    const int id = WriteImage(image);
    const QByteArray name = "Im" + QByteArray::number(id);
    imageEntries_.append('/' + name + ' ');
    appendNumber(imageEntries_, id);
    imageEntries_.append(" 0 R");
    images_.emplace(key, name);
    return name;
}

int Resources::WriteImage(const QImage& source)
{
    const bool alpha = source.hasAlphaChannel();
    // A grayscale image with an alpha channel takes the RGBA path, since gray is chosen only
    // without alpha. Alpha images end up as three-channel RGB plus a separate mask of one byte per
    // pixel.
    const bool gray = !alpha && source.isGrayscale();
    const QImage image = source.convertToFormat(gray ? QImage::Format_Grayscale8 : alpha ? QImage::Format_RGBA8888
                                                                                          : QImage::Format_RGB888);
    const int w = image.width();
    const int h = image.height();
    const int channels = gray ? 1 : 3;
    QByteArray pixels(static_cast<qsizetype>(w) * h * channels, Qt::Uninitialized);
    QByteArray mask;
    if (alpha)
        mask.resize(static_cast<qsizetype>(w) * h);
    char* out = pixels.data();
    for (int y = 0; y < h; ++y) {
        const uchar* line = image.constScanLine(y);
        // Rows are copied one by one because Qt pads scanlines to a 4-byte boundary. For example,
        // RGB888 with w=5 has 15 bytes of pixels in a 16-byte line.
        if (!alpha) {
            std::memcpy(out, line, static_cast<std::size_t>(w) * channels);
            out += static_cast<qsizetype>(w) * channels;
            continue;
        }
        for (int x = 0; x < w; ++x) {
            *out++ = static_cast<char>(line[4 * x]);
            *out++ = static_cast<char>(line[4 * x + 1]);
            *out++ = static_cast<char>(line[4 * x + 2]);
            mask[static_cast<qsizetype>(y) * w + x] = static_cast<char>(line[4 * x + 3]);
        }
    }
    const auto dictionary = [w, h](const char* space) {
        QByteArray d("/Type/XObject/Subtype/Image/Width ");
        appendNumber(d, w);
        d.append("/Height ");
        appendNumber(d, h);
        d.append("/BitsPerComponent 8/ColorSpace/");
        d.append(space);
        return d;
    };
    QByteArray d = dictionary(gray ? "DeviceGray" : "DeviceRGB");
    if (alpha) {
        // The mask object is written first because the image dictionary needs its object number
        // for /SMask.
        const int maskId = file_.Reserve();
        file_.WriteStream(maskId, dictionary("DeviceGray"), mask);
        d.append("/SMask ");
        appendNumber(d, maskId);
        d.append(" 0 R");
    }
    const int id = file_.Reserve();
    file_.WriteStream(id, d, pixels);
    return id;
}

QByteArray Resources::AlphaState(int fill, int stroke)
{
    // The name is built only when the pair is new. Fill 128 and stroke 255 give GS128_255, and
    // later calls with that pair return the stored name.
    auto [it, added] = alphas_.emplace(std::make_pair(fill, stroke), QByteArray());
    if (added)
        it->second = "GS" + QByteArray::number(fill) + '_' + QByteArray::number(stroke);
    return it->second;
}

void Resources::Write(int id)
{
    // The fonts are written before their entries are taken for the dictionary.
    fonts_.WriteAll();
    QByteArray d("<</ProcSet[/PDF/Text/ImageB/ImageC]/Font<<");
    d.append(fonts_.Resources());
    d.append(">>/XObject<<");
    d.append(imageEntries_);
    d.append(">>/ExtGState<<");
    // ca and CA are the fill and stroke opacities from 0 to 1: an alpha of 128 becomes about
    // 0.502.
    for (const auto& [alpha, name] : alphas_) {
        d.append('/' + name + "<</SA true/SM 0.02/ca ");
        appendNumber(d, alpha.first / 255.0);
        d.append("/CA ");
        appendNumber(d, alpha.second / 255.0);
        d.append(">>");
    }
    d.append(">>>>");
    file_.WriteObject(id, d);
}

}  // namespace km::pdf
