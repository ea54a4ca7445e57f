/*
 * Recognises a Windows metafile from its first bytes, works out its frame, size and scale before
 * any record is drawn, and replays it later. FromData reads either the enhanced header's bounds,
 * frame and reference-device resolution, or the old-style header with an optional placeable header
 * in front. An old-style file without a placeable header takes its box from the first window its
 * records set; failing that, it takes the bounds of a dry run on a BoundsDevice. Play maps the
 * frame onto the target rectangle, clips to the target, and hands the bytes to the WMF or EMF
 * player through a Canvas. The helpers at the end turn record bytes into text by font charset or
 * symbol face.
 */
#include "platform/Metafile.h"

#include "platform/ByteCursor.h"
#include "platform/MetafileBounds.h"
#include "platform/MetafileCanvas.h"
#include "platform/MetafilePlayers.h"
#include "platform/Rounding.h"
#include "platform/SymbolFonts.h"
#include "platform/TextCodec.h"

#include <QPainter>
#include <QStringDecoder>

#include <cmath>

namespace km {

namespace {

// The first four bytes of a file that carries the 22-byte placeable header in front of the
// old-style header.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr qsizetype kPlaceableHeaderSize = 22;
constexpr qsizetype kWmfHeaderSize = 18;
constexpr qsizetype kEmfHeaderMinimum = 88;
constexpr double kScreenDpi = 96;
// A picture sized by its drawing is at most this many units wide and high.
constexpr double kMaxDrawnExtent = 1e6;

// The window a metafile without a placeable header sets up first.
QRectF windowOfRecords(ByteCursor records)
{
    QPointF origin;
    while (records.remaining() >= 6) {
        const qsizetype start = records.pos();
        const std::uint32_t words = records.u32();
        const std::uint16_t function = records.u16();
        // A record gives its length in 16-bit words, counting its own 6-byte head. The scan ends
        // without a window on a length under 3 words, a length running past the data, or a zero
        // function.
        if (words < 3 || 2 * static_cast<qint64>(words) > records.size() - start || function == 0)
            break;
        // The first function records an origin and the second an extent, both stored y first. An
        // extent counts only when both sides are nonzero, and it pairs with the latest origin
        // seen. Example: origin (10, 20) then extent (-100, 50) normalise to x -90..10, y 20..70.
        if (function == 0x020B || function == 0x020C) {
            const double y = records.i16();
            const double x = records.i16();
            if (function == 0x020B)
                origin = QPointF(x, y);
            else if (x != 0 && y != 0)
                return QRectF(origin, QSizeF(x, y)).normalized();
        }
        // Jumping by the claimed length rather than by what was read keeps the cursor on record
        // boundaries, whatever the parameters held.
        records.seek(start + 2 * static_cast<qsizetype>(words));
    }
    return {};
}

}  // namespace

std::optional<Metafile> Metafile::FromData(const QByteArray& data)
{
    ByteCursor c(data);
    // A first 32-bit value of 1 marks an enhanced metafile, and the placeable key marks an
    // old-style file with a placeable header. Anything else must be an old-style header at offset
    // zero.
    const std::uint32_t first = c.u32();
    if (!c.ok())
        return std::nullopt;
    if (first == 1) {
        // Enhanced header: inclusive bounds in device pixels from offset 8, then the frame in
        // hundredths of a millimetre, then the signature, and at offset 72 the reference device's
        // size in pixels and in millimetres.
        c.seek(8);
        const std::int32_t bl = c.i32(), bt = c.i32(), br = c.i32(), bb = c.i32();
        const std::int32_t fl = c.i32(), ft = c.i32(), fr = c.i32(), fb = c.i32();
        const std::uint32_t signature = c.u32();
        c.seek(72);
        const std::int32_t deviceX = c.i32(), deviceY = c.i32(), mmX = c.i32(), mmY = c.i32();
        if (!c.ok() || data.size() < kEmfHeaderMinimum || signature != kEmfSignature)
            return std::nullopt;
        Metafile m(Format::Emf, data);
        // Without a positive reference size, pixelsPerMm_ keeps its 96-dpi default.
        if (deviceX > 0 && deviceY > 0 && mmX > 0 && mmY > 0)
            m.pixelsPerMm_ = QSizeF(double(deviceX) / mmX, double(deviceY) / mmY);
        const QRectF frameMm(QPointF(fl / 100.0, ft / 100.0), QPointF(fr / 100.0, fb / 100.0));
        // A frame with area wins over the bounds. It becomes reference pixels for playing and
        // 96-dpi pixels for the size; e.g. a frame 2540 hundredths wide is 25.4 mm, which is 96
        // pixels.
        if (frameMm.width() > 0 && frameMm.height() > 0) {
            m.frame_ = QRectF(frameMm.left() * m.pixelsPerMm_.width(), frameMm.top() * m.pixelsPerMm_.height(),
                              frameMm.width() * m.pixelsPerMm_.width(), frameMm.height() * m.pixelsPerMm_.height());
            m.size_ = QSize(roundToInt(frameMm.width() * kScreenDpi / 25.4), roundToInt(frameMm.height() * kScreenDpi / 25.4));
        } else if (br >= bl && bb >= bt) {
            m.frame_ = QRectF(QPointF(bl, bt), QPointF(double(br) + 1, double(bb) + 1));
            m.size_ = QSize(roundToInt(m.frame_.width() / m.pixelsPerMm_.width() * kScreenDpi / 25.4),
                            roundToInt(m.frame_.height() / m.pixelsPerMm_.height() * kScreenDpi / 25.4));
        }
        return m;
    }
    qsizetype headerStart = 0;
    QRectF box;
    double unitsPerInch = kScreenDpi;
    if (first == kPlaceableKey) {
        // Skips the 16-bit field after the key, then reads the box and the units per inch.
        c.u16();
        const double left = c.i16(), top = c.i16(), right = c.i16(), bottom = c.i16();
        const std::uint16_t inch = c.u16();
        box = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
        // A zero units-per-inch falls back to 1440.
        unitsPerInch = inch != 0 ? inch : 1440;
        headerStart = kPlaceableHeaderSize;
    }
    c.seek(headerStart);
    const std::uint16_t type = c.u16();
    const std::uint16_t headerWords = c.u16();
    // The old-style header is 18 bytes, so its size field must read 9 words; only types 1 and 2
    // are accepted.
    if (!c.ok() || (type != 1 && type != 2) || headerWords != kWmfHeaderSize / 2)
        return std::nullopt;
    Metafile m(Format::Wmf, data);
    m.recordsStart_ = headerStart + kWmfHeaderSize;
    // Only a file without a placeable header looks for a window among its records, so a placeable
    // box is never replaced.
    if (headerStart == 0) {
        ByteCursor records(data);
        records.seek(m.recordsStart_);
        box = windowOfRecords(records);
    }
    if (box.isEmpty()) {
        // Neither a header nor a window says how large the picture is: it
        // is as large as what it draws.
        metafile::BoundsDevice bounds;
        {
            QPainter painter(&bounds);
            // A unit frame with a zero origin makes PlayWmfRecords map one to one, so the bounds
            // come out in logical units. The painter ends with its block before Bounds is read.
            m.frame_ = QRectF(0, 0, 1, 1);
            metafile::Canvas canvas(painter, QTransform(), m.pixelsPerMm_);
            m.PlayWmfRecords(canvas);
        }
        box = bounds.Bounds();
        // Bounds of a million units or more, or NaN, are dropped and leave the size zero.
        if (!(box.width() < kMaxDrawnExtent && box.height() < kMaxDrawnExtent))
            box = QRectF();
    } else {
        m.origin_ = box.topLeft();
    }
    m.frame_ = box;
    m.unitsPerInch_ = unitsPerInch;
    // Example: a placeable box 1440 wide at 1440 units per inch gives a size 96 pixels wide.
    if (!box.isEmpty())
        m.size_ = QSize(roundToInt(box.width() * kScreenDpi / unitsPerInch), roundToInt(box.height() * kScreenDpi / unitsPerInch));
    return m;
}

void Metafile::Play(QPainter& painter, const QRectF& target) const
{
    if (frame_.isEmpty() || target.isEmpty() || !std::isfinite(target.width()) || !std::isfinite(target.height()))
        return;
    // The frame's corner moves to zero, the frame scales to the target's size, and it then moves
    // to the target's corner. E.g. frame (0,0,200,100) onto target (10,10,100,50) halves both axes
    // and shifts by 10.
    const QTransform referenceToTarget = QTransform::fromTranslate(-frame_.left(), -frame_.top()) *
                                         QTransform::fromScale(target.width() / frame_.width(),
                                                               target.height() / frame_.height()) *
                                         QTransform::fromTranslate(target.left(), target.top());
    // What lies outside the frame is not part of the picture.
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    {
        // The Canvas saves the painter when built and restores it when destroyed. Its block ends
        // before painter.restore so the saves stay nested.
        metafile::Canvas canvas(painter, referenceToTarget, pixelsPerMm_);
        if (format_ == Format::Wmf)
            PlayWmfRecords(canvas);
        else
            metafile::PlayEmf(canvas, ByteCursor(data_));
    }
    painter.restore();
}

void Metafile::PlayWmfRecords(metafile::Canvas& canvas) const
{
    // The metafile's window is mapped onto its box, and the box onto the
    // target.
    canvas.SetMapMode(metafile::mmAnisotropic);
    // Window and viewport share origin and extent, so the page starts as a one-to-one mapping and
    // referenceToTarget does the scaling. The records' own window settings then override it.
    canvas.SetWindowOrg(origin_);
    canvas.SetWindowExt(frame_.size());
    canvas.SetViewportOrg(origin_);
    canvas.SetViewportExt(frame_.size());
    ByteCursor records(data_);
    records.seek(recordsStart_);
    metafile::PlayWmf(canvas, records);
}

namespace metafile {

QString DecodeText(const QByteArray& bytes, int charset)
{
    const char* name = nullptr;
    // Maps a font charset number to a named codec and reads charset 2 as Latin-1. Unknown numbers,
    // and codecs Qt cannot provide, fall back to the program's current TextCodec.
    switch (charset) {
    case 0: name = "windows-1252"; break;
    case 2: return QString::fromLatin1(bytes);
    case 128: name = "Shift_JIS"; break;
    case 129: name = "EUC-KR"; break;
    case 134: name = "GBK"; break;
    case 136: name = "Big5"; break;
    case 161: name = "windows-1253"; break;
    case 162: name = "windows-1254"; break;
    case 177: name = "windows-1255"; break;
    case 178: name = "windows-1256"; break;
    case 186: name = "windows-1257"; break;
    case 204: name = "windows-1251"; break;
    case 222: name = "windows-874"; break;
    case 238: name = "windows-1250"; break;
    default: return TextCodec::current().decode(bytes);
    }
    QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return TextCodec::current().decode(bytes);
    return decoder.decode(bytes);
}

QString DecodeFontText(const QByteArray& bytes, const Font& font)
{
    // Symbol faces, as SymbolFaceOf recognises them, get their own byte mapping before the charset
    // is considered.
    const SymbolFace face = SymbolFaceOf(font.Face, font.Charset);
    return face != SymbolFace::None ? DecodeSymbolText(face, bytes) : DecodeText(bytes, font.Charset);
}

QString WideFontText(const QString& text, const Font& font)
{
    return SymbolFontText(SymbolFaceOf(font.Face, font.Charset), text);
}

}  // namespace metafile

}  // namespace km
