/*
 * Writes the primitives StreamReader reads, either to a QIODevice or into a caller's QByteArray
 * starting at its end. In byte mode it tracks the write position at_ and the logical end size_
 * apart from the array's size, because the array may be grown ahead of the data; trim cuts it back
 * to size_, and the destructor trims. A writer for a piece gets its origin, its offset within the
 * whole stream, from a callback settled on the first write, seek or device call, and pos reports
 * origin plus at_. Texts are a word length, the codec's bytes and one byte after them.
 */
#include "stream/StreamWriter.h"

#include "platform/Error.h"
#include "platform/TextCodec.h"

#include <QBuffer>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

namespace km {

StreamWriter::StreamWriter(QIODevice& device) : device_(&device) {}

// Starts at the end of the existing bytes, so writing appends.
StreamWriter::StreamWriter(QByteArray& bytes) : bytes_(&bytes), at_(bytes.size()), size_(bytes.size()) {}

StreamWriter::StreamWriter(QByteArray& bytes, std::function<qint64()> origin)
    : bytes_(&bytes), growsAhead_(true), at_(bytes.size()), size_(bytes.size()), originOf_(std::move(origin))
{
}

// Leaves the caller's array without the slack grown ahead.
StreamWriter::~StreamWriter() { trim(); }

void StreamWriter::trim()
{
    if (bytes_ && bytes_->size() > size_)
        bytes_->resize(size_);
}

void StreamWriter::settleOrigin()
{
    if (originOf_) {
        // The callback is asked once and its answer kept; until then pos asks it each time.
        origin_ = originOf_();
        originOf_ = nullptr;
    }
}

qint64 StreamWriter::pos() const
{
    if (!bytes_)
        return device_->pos();
    return (originOf_ ? originOf_() : origin_) + at_;
}

QIODevice& StreamWriter::device()
{
    if (bytes_) {
        settleOrigin();
        // A QBuffer counts offsets from 0, so it can stand only for bytes whose origin is 0.
        if (origin_ != 0)
            throw StreamError(QStringLiteral("A piece of a stream has no device of its own"));
        // Trimmed first so the buffer's size is the data written, not the slack; bytes_ is then
        // dropped so later writes go to the device.
        trim();
        buffer_ = std::make_unique<QBuffer>(bytes_);
        buffer_->open(QIODevice::ReadWrite);
        buffer_->seek(at_);
        device_ = buffer_.get();
        bytes_ = nullptr;
    }
    return *device_;
}

void StreamWriter::writeSlow(const void* data, qint64 count)
{
    if (count == 0)
        return;
    if (bytes_) {
        settleOrigin();
        const qint64 end = at_ + count;
        // Example: capacity 100 and end 120 reserve room for at least 264 bytes; a piece then
        // takes all of it at once, any other writer resizes to 120.
        if (end > bytes_->size()) {
            // Grown by doubling (and for a piece, all the room taken at
            // once): records are written a few bytes at a time.
            if (end > bytes_->capacity())
                bytes_->reserve(std::max<qint64>(end, 2 * bytes_->capacity() + 64));
            bytes_->resize(growsAhead_ ? bytes_->capacity() : end);
        }
        std::memcpy(bytes_->data() + at_, data, static_cast<size_t>(count));
        at_ = end;
        // Writing after a seek back overwrites and never shrinks size_.
        size_ = std::max(size_, at_);
        return;
    }
    if (device_->write(static_cast<const char*>(data), count) != count)
        throw StreamError(QStringLiteral("Write error: %1").arg(device_->errorString()));
}

void StreamWriter::seek(qint64 pos)
{
    if (bytes_) {
        settleOrigin();
        // The stream offset becomes an index into the array: origin 1000 and offset 1010 give 10.
        pos -= origin_;
        if (pos < 0)
            throw StreamError(QStringLiteral("Cannot move to offset %1").arg(pos));
        // As on a buffer device: moving past the end fills the gap with zeros.
        if (pos > size_) {
            // Trimmed first so the zeros start right at size_, not after the slack.
            trim();
            bytes_->append(QByteArray(pos - size_, '\0'));
            size_ = pos;
        }
        at_ = pos;
        return;
    }
    if (!device_->seek(pos))
        throw StreamError(QStringLiteral("Cannot move to offset %1").arg(pos));
}

void StreamWriter::WriteSingle(float value)
{
    std::uint32_t bits;
    // The bits are copied unchanged, matching ReadSingle.
    std::memcpy(&bits, &value, sizeof bits);
    uchar b[4];
    qToLittleEndian(bits, b);
    writeRaw(b, 4);
}

void StreamWriter::WriteDouble(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    uchar b[8];
    qToLittleEndian(bits, b);
    writeRaw(b, 8);
}

void StreamWriter::WriteBytes(const QByteArray& bytes) { writeRaw(bytes.constData(), bytes.size()); }

void StreamWriter::writeCounted(const QString& text, std::uint8_t after)
{
    // Short ASCII texts (names, fonts, most values) go without a copy.
    char record[2 + 64 + 1];
    // When encodeAscii succeeds, each character is one byte, so the text size is also the byte
    // count and the whole record is built in place.
    if (text.size() <= 64 && TextCodec::current().encodeAscii(text, record + 2)) {
        const qsizetype n = text.size();
        qToLittleEndian(static_cast<std::uint16_t>(n), record);
        record[2 + n] = static_cast<char>(after);
        writeRaw(record, 2 + n + 1);
        return;
    }
    const QByteArray bytes = TextCodec::current().encode(text);
    // The length is stored as a word, so 65535 bytes is the limit.
    if (bytes.size() > std::numeric_limits<std::uint16_t>::max())
        throw StreamError(QStringLiteral("Text of %1 bytes is too long to be stored (at most 65535)").arg(bytes.size()));
    // Length, bytes and the byte after them in one piece.
    const qsizetype n = bytes.size();
    if (n <= 64) {
        qToLittleEndian(static_cast<std::uint16_t>(n), record);
        std::memcpy(record + 2, bytes.constData(), static_cast<size_t>(n));
        record[2 + n] = static_cast<char>(after);
        writeRaw(record, 2 + n + 1);
        return;
    }
    // Longer texts take three writes instead of one.
    WriteWord(static_cast<std::uint16_t>(n));
    WriteBytes(bytes);
    WriteByte(after);
}

void StreamWriter::WriteString(const QString& text) { writeCounted(text, 0); }

void StreamWriter::WriteMemo(const QStringList& lines)
{
    if (lines.size() > std::numeric_limits<std::uint16_t>::max())
        throw StreamError(QStringLiteral("Too many lines to be stored: %1").arg(lines.size()));
    // Matches ReadMemo: ["a","b"] is written as 02 00, 01 00 'a' 0D, 01 00 'b' 00; an empty list
    // is the count 0 and a single 0.
    WriteWord(static_cast<std::uint16_t>(lines.size()));
    if (lines.isEmpty()) {
        WriteByte(0);
        return;
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        writeCounted(lines[i], i + 1 < lines.size() ? 13 : 0);
}

void StreamWriter::WriteFont(const Font& font)
{
    WriteString(font.name);
    WriteInteger(font.size);
    WriteWord(font.styleWord());
    WriteInteger(static_cast<std::int32_t>(font.color));
    // The charset is written as a word, and ReadFont keeps only its low byte.
    WriteWord(font.charset);
}

}  // namespace km
