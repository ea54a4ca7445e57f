/*
 * Reads little-endian primitives and length-counted texts either from a QIODevice or straight from
 * a byte array, keeping its own position there. The first call of device() turns a memory reader
 * into a QBuffer reader for good, after which pos, size and all reads go through that device.
 * Reads of several bytes go through readExactly, which raises StreamError through cutShort when
 * data runs short. ReadString keeps a ring of eight recent short texts to skip decoding, and the
 * versioned reads choose between the current layouts and those below version 23.
 */
#include "stream/StreamReader.h"

#include "platform/Error.h"
#include "platform/TextCodec.h"

#include <QBuffer>
#include <QtEndian>
#include <cstring>
#include <iterator>

namespace km {

StreamReader::StreamReader(QIODevice& device, std::uint8_t version) : device_(&device), version_(version) {}

// memory_ points into the member bytes_, so it stays valid as long as the reader.
StreamReader::StreamReader(const QByteArray& bytes, std::uint8_t version)
    : version_(version), inMemory_(true), bytes_(bytes), memory_(bytes_.constData()), size_(bytes_.size())
{
}

StreamReader::~StreamReader() = default;

QIODevice& StreamReader::device()
{
    if (inMemory_) {
        // The buffer is opened on the same bytes and moved to at_, so reading goes on where it
        // stood; since inMemory_ becomes false, this happens only once.
        buffer_ = std::make_unique<QBuffer>();
        buffer_->setData(bytes_);
        buffer_->open(QIODevice::ReadOnly);
        buffer_->seek(at_);
        device_ = buffer_.get();
        inMemory_ = false;
    }
    return *device_;
}

void StreamReader::cutShort(qint64 wanted) const
{
    throw StreamError(QStringLiteral("Unexpected end of stream at offset %1 (%2 more bytes needed)")
                          .arg(pos())
                          .arg(wanted));
}

void StreamReader::readExactly(void* target, qint64 count)
{
    if (count == 0)
        return;
    if (inMemory_) {
        // Example: size 10, position 8, count 4 raises with 2 more bytes needed, and the position
        // stays at 8.
        if (count > size_ - at_)
            cutShort(count - (size_ - at_));
        std::memcpy(target, memory_ + at_, static_cast<size_t>(count));
        at_ += count;
        return;
    }
    const qint64 got = device_->read(static_cast<char*>(target), count);
    if (got < 0)
        throw StreamError(QStringLiteral("Read error: %1").arg(device_->errorString()));
    // The device has already moved past any bytes it did return.
    if (got != count)
        cutShort(count - got);
}

void StreamReader::seek(qint64 pos)
{
    if (inMemory_) {
        // The end itself, pos equal to size_, is a valid position.
        if (pos < 0 || pos > size_)
            throw StreamError(QStringLiteral("Cannot move to offset %1 of a stream of %2 bytes").arg(pos).arg(size_));
        at_ = pos;
        return;
    }
    if (pos < 0 || pos > device_->size() || !device_->seek(pos))
        throw StreamError(QStringLiteral("Cannot move to offset %1 of a stream of %2 bytes").arg(pos).arg(device_->size()));
}

void StreamReader::skip(qint64 count)
{
    if (count < 0 || count > remaining())
        cutShort(count - remaining());
    seek(pos() + count);
}

std::uint8_t StreamReader::readByteSlow()
{
    std::uint8_t b = 0;
    readExactly(&b, 1);
    return b;
}

bool StreamReader::ReadBoolean() { return ReadByte() != 0; }

std::uint16_t StreamReader::readWordSlow()
{
    uchar b[2];
    readExactly(b, 2);
    // Converted from little endian whatever the host's byte order.
    return qFromLittleEndian<std::uint16_t>(b);
}

std::int32_t StreamReader::readIntegerSlow()
{
    uchar b[4];
    readExactly(b, 4);
    return qFromLittleEndian<std::int32_t>(b);
}

float StreamReader::ReadSingle()
{
    uchar b[4];
    readExactly(b, 4);
    // The bits are copied, not converted, so the stored IEEE value comes back exactly.
    const std::uint32_t bits = qFromLittleEndian<std::uint32_t>(b);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double StreamReader::ReadDouble()
{
    uchar b[8];
    readExactly(b, 8);
    const std::uint64_t bits = qFromLittleEndian<std::uint64_t>(b);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

QByteArray StreamReader::ReadBytes(qint64 count)
{
    if (count < 0 || count > remaining())
        cutShort(count - remaining());
    if (inMemory_) {
        const QByteArray bytes = bytes_.mid(at_, count);
        at_ += count;
        return bytes;
    }
    QByteArray bytes(count, Qt::Uninitialized);
    readExactly(bytes.data(), count);
    return bytes;
}

QString StreamReader::readText(qint64 count)
{
    if (count < 0 || count > remaining())
        cutShort(count - remaining());
    if (inMemory_) {
        // Decoded in place, without a copy of the bytes.
        const QString text = TextCodec::current().decode(memory_ + at_, count);
        at_ += count;
        return text;
    }
    return TextCodec::current().decode(ReadBytes(count));
}

QString StreamReader::ReadString()
{
    const std::uint16_t n = ReadWord();
    QString text;
    // The cache is used only in memory, for texts of 1 to 24 bytes that lie wholly in the data;
    // anything else goes through readText, which checks the bounds.
    if (inMemory_ && n > 0 && n <= static_cast<qsizetype>(sizeof(RecentText::bytes)) && n <= size_ - at_) {
        const char* bytes = memory_ + at_;
        for (const RecentText& recent : recent_) {
            if (recent.size == n && std::memcmp(recent.bytes, bytes, n) == 0) {
                text = recent.text;
                break;
            }
        }
        if (text.isNull()) {
            text = TextCodec::current().decode(bytes, n);
            // Slots are replaced in turn: after slot 7 the next new text goes to slot 0,
            // overwriting the oldest.
            RecentText& slot = recent_[nextRecent_];
            nextRecent_ = (nextRecent_ + 1) % static_cast<int>(std::size(recent_));
            slot.size = n;
            std::memcpy(slot.bytes, bytes, n);
            slot.text = text;
        }
        at_ += n;
    } else {
        text = readText(n);
    }
    // The terminating byte is consumed but not checked.
    ReadByte();  // terminating 0
    return text;
}

void StreamReader::ReadMemo(QStringList& lines)
{
    lines.clear();
    // Layout: a word count, then for each line a word length, its bytes and a separator byte,
    // where any nonzero separator means another line follows.
    const std::uint16_t count = ReadWord();
    if (count == 0) {
        ReadByte();
        return;
    }
    // The count only says "not empty"; the separators say where the list
    // ends. Every line takes at least three bytes, so a damaged stream ends
    // in a short read rather than an endless loop.
    for (;;) {
        const std::uint16_t n = ReadWord();
        lines << readText(n);
        if (ReadByte() == 0)
            break;
    }
}

Font StreamReader::ReadFont()
{
    Font f;
    f.name = ReadString();
    f.size = ReadInteger();
    f.setStyleWord(ReadWord());
    f.color = static_cast<Color>(ReadInteger());
    // Charset is stored as a word; only its low byte is kept.
    f.charset = static_cast<std::uint8_t>(ReadWord() & 0xFF);
    return f;
}

QString StreamReader::ReadString22()
{
    // Below version 23 a string has no length: bytes run to a terminating 0, which is consumed and
    // not added.
    QByteArray bytes;
    for (;;) {
        const std::uint8_t b = ReadByte();
        if (b == 0)
            break;
        bytes.append(static_cast<char>(b));
    }
    return TextCodec::current().decode(bytes);
}

void StreamReader::ReadMemo22(QStringList& lines)
{
    lines.clear();
    QByteArray bytes;
    for (;;) {
        const std::uint8_t b = ReadByte();
        if (b == 0)
            break;
        bytes.append(static_cast<char>(b));
    }
    if (bytes.isEmpty())
        return;
    const TextCodec& codec = TextCodec::current();
    // Lines are separated by CR: "a\rb\r" gives "a" and "b", while "a\r\rb" keeps an empty middle
    // line.
    const QList<QByteArray> parts = bytes.split('\r');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i == parts.size() - 1 && parts[i].isEmpty())
            break;  // a final empty line before the 0 is not added
        lines << codec.decode(parts[i]);
    }
}

}  // namespace km
