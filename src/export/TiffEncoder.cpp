/*
 * Builds a TIFF file in memory by appending little-endian values to one growing byte array. Encode
 * picks a layout from the source format and converts the pixels to match it. It writes the header
 * with a placeholder directory offset, then the out-of-entry values while recording their offsets,
 * then the pixel rows. The directory that points back at them comes last, and the header's offset
 * is patched once its position is known.
 */
#include "export/TiffEncoder.h"

#include <QImage>

#include <cstring>
#include <vector>

namespace {

enum FieldType : quint16 { kAscii = 2, kShort = 3, kLong = 4, kRational = 5 };

// One directory entry as written: 12 bytes of tag, type, count and a four-byte value or offset.
struct Entry {
    quint16 Tag;
    quint16 Type;
    quint32 Count;
    quint32 Value;  // the value itself (SHORT left-justified) or an offset
};

// The file as it grows: little-endian values appended at the end.
class TiffBytes {
public:
    qsizetype Size() const { return bytes_.size(); }
    quint32 Offset() const { return static_cast<quint32>(bytes_.size()); }
    // Low byte first: 42 is written as 0x2A, then 0x00.
    void Word(quint16 v)
    {
        bytes_.append(static_cast<char>(v & 0xFF));
        bytes_.append(static_cast<char>(v >> 8));
    }
    void Long(quint32 v)
    {
        Word(static_cast<quint16>(v & 0xFFFF));
        Word(static_cast<quint16>(v >> 16));
    }
    void Raw(const char* data, qsizetype size) { bytes_.append(data, size); }
    // Blocks start on even offsets.
    void Align()
    {
        if (bytes_.size() % 2)
            bytes_.append('\0');
    }
    void PatchLong(qsizetype at, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            bytes_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    QByteArray Take() { return std::move(bytes_); }

private:
    QByteArray bytes_;
};

// A SHORT or, for values that do not fit, a LONG entry.
Entry sizeEntry(quint16 tag, quint32 value)
{
    // Example: a width of 70000 is written as LONG, one of 800 as SHORT.
    return value > 0xFFFF ? Entry{tag, kLong, 1, value} : Entry{tag, kShort, 1, value};
}

enum class Layout { Bilevel, Palette, Rgb };

Layout layoutOf(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return Layout::Bilevel;
    case QImage::Format_Indexed8: return Layout::Palette;
    default: return Layout::Rgb;
    }
}

// The picture's rows, top row first, each `bytesPerRow` long (without the
// padding of the rows in memory).
// The bits after the last pixel of a one-bit row are written as zero.
QByteArray pixelRows(const QImage& image, int bytesPerRow)
{
    QByteArray rows(static_cast<qsizetype>(bytesPerRow) * image.height(), '\0');
    // Only one-bit rows have spare bits. Example: width 10 gives 2 bytes per row and 6 spare bits,
    // so the last byte keeps only its top 2 bits. For other depths the mask keeps all 8.
    const int spareBits = image.depth() == 1 ? bytesPerRow * 8 - image.width() : 0;
    const auto lastByteMask = static_cast<char>(0xFF << spareBits);
    for (int y = 0; y < image.height(); ++y) {
        char* row = rows.data() + static_cast<qsizetype>(y) * bytesPerRow;
        std::memcpy(row, image.constScanLine(y), static_cast<size_t>(bytesPerRow));
        row[bytesPerRow - 1] = static_cast<char>(row[bytesPerRow - 1] & lastByteMask);
    }
    return rows;
}

}  // namespace

QByteArray TkmTiffEncoder::Encode(const QImage& source)
{
    if (source.isNull() || source.width() <= 0 || source.height() <= 0)
        return {};
    const Layout layout = layoutOf(source);
    QImage image;
    int bitsPerSample = 8;
    int bytesPerRow = 0;
    quint16 photometric = 2;
    switch (layout) {
    // Going through RGB32 first makes the result follow the colours rather than the source's
    // indices. MonoLSB sources also come out with the most significant bit first this way.
    case Layout::Bilevel:
        // Black must be 0 and white 1, most significant bit first, whatever
        // the picture's own colour table says.
        image = source.convertToFormat(QImage::Format_RGB32)
                    .convertToFormat(QImage::Format_Mono, QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)},
                                     Qt::ThresholdDither);
        bitsPerSample = 1;
        bytesPerRow = (image.width() + 7) / 8;
        photometric = 1;
        break;
    case Layout::Palette:
        image = source;
        bytesPerRow = image.width();
        photometric = 3;
        break;
    case Layout::Rgb:
        image = source.convertToFormat(QImage::Format_RGB888);
        bytesPerRow = image.width() * 3;
        break;
    }
    const quint32 width = static_cast<quint32>(image.width());
    const quint32 height = static_cast<quint32>(image.height());

    TiffBytes file;
    file.Raw("II", 2);
    file.Word(42);
    file.Long(0);  // directory offset, patched below

    quint32 colourMap = 0;
    if (layout == Layout::Palette) {
        colourMap = file.Offset();
        QList<QRgb> table = image.colorTable();
        // The colour map has 256 entries per channel, padded with black. Each 8-bit channel is
        // scaled to 16 bits by shifting, so 0xFF becomes 0xFF00.
        table.resize(256, qRgb(0, 0, 0));
        for (const int shift : {16, 8, 0}) {  // red, green, blue tables
            for (const QRgb colour : table)
                file.Word(static_cast<quint16>(((colour >> shift) & 0xFF) << 8));
        }
    }
    const quint32 xResolution = file.Offset();
    file.Long(kResolutionNumerator);
    file.Long(kResolutionDenominator);
    const quint32 yResolution = file.Offset();
    file.Long(kResolutionNumerator);
    file.Long(kResolutionDenominator);
    quint32 bitsPerSampleOffset = 0;
    if (layout == Layout::Rgb) {
        bitsPerSampleOffset = file.Offset();
        for (int i = 0; i < 3; ++i)
            file.Word(8);
    }
    const quint32 software = file.Offset();
    // The count includes the terminating zero, as the entry's count must.
    const quint32 softwareCount = static_cast<quint32>(std::strlen(kSoftware)) + 1;
    file.Raw(kSoftware, softwareCount);  // with its terminating zero
    // Aligning after the name makes the pixel rows start on an even offset; the second Align does
    // the same for the directory.
    file.Align();
    const quint32 pixels = file.Offset();
    const QByteArray rows = pixelRows(image, bytesPerRow);
    file.Raw(rows.constData(), rows.size());
    file.Align();

    // Three bits-per-sample values do not fit in four bytes, so the RGB layout points to the words
    // written earlier, while the others hold one value inline. Rows per strip equal the height,
    // which keeps the picture in one strip whose byte count is the rows' size.
    std::vector<Entry> entries = {
        {254, kLong, 1, 0},
        sizeEntry(256, width),
        sizeEntry(257, height),
        layout == Layout::Rgb ? Entry{258, kShort, 3, bitsPerSampleOffset}
                              : Entry{258, kShort, 1, static_cast<quint32>(bitsPerSample)},
        {259, kShort, 1, 1},
        {262, kShort, 1, photometric},
        {273, kLong, 1, pixels},
        {277, kShort, 1, layout == Layout::Rgb ? 3u : 1u},
        {278, kLong, 1, height},
        {279, kLong, 1, static_cast<quint32>(rows.size())},
        {282, kRational, 1, xResolution},
        {283, kRational, 1, yResolution},
    };
    if (layout == Layout::Rgb)
        entries.push_back({284, kShort, 1, 1});
    entries.push_back({296, kShort, 1, 2});
    entries.push_back({305, kAscii, softwareCount, software});
    if (layout == Layout::Palette)
        entries.push_back({320, kShort, 3 * 256, colourMap});

    const quint32 directory = file.Offset();
    file.Word(static_cast<quint16>(entries.size()));
    for (const Entry& e : entries) {
        file.Word(e.Tag);
        file.Word(e.Type);
        file.Long(e.Count);
        // A single SHORT fills the first two bytes of the value field and two zero bytes pad the
        // rest; every other entry writes its four-byte value or offset.
        if (e.Type == kShort && e.Count == 1) {
            file.Word(static_cast<quint16>(e.Value));
            file.Word(0);
        } else {
            file.Long(e.Value);
        }
    }
    file.Long(0);  // no further directory
    // The header's directory offset at byte 4 can only be filled in now.
    file.PatchLong(4, directory);
    return file.Take();
}
