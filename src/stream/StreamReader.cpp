#include "stream/StreamReader.h"

#include "platform/Error.h"
#include "platform/TextCodec.h"

#include <QtEndian>
#include <cstring>

namespace km {

StreamReader::StreamReader(QIODevice& device, std::uint8_t version) : device_(device), version_(version) {}

void StreamReader::cutShort(qint64 wanted) const
{
    throw StreamError(QStringLiteral("Unexpected end of stream at offset %1 (%2 more bytes needed)")
                          .arg(device_.pos())
                          .arg(wanted));
}

void StreamReader::readExactly(void* target, qint64 count)
{
    if (count == 0)
        return;
    const qint64 got = device_.read(static_cast<char*>(target), count);
    if (got < 0)
        throw StreamError(QStringLiteral("Read error: %1").arg(device_.errorString()));
    if (got != count)
        cutShort(count - got);
}

void StreamReader::seek(qint64 pos)
{
    if (pos < 0 || pos > device_.size() || !device_.seek(pos))
        throw StreamError(QStringLiteral("Cannot move to offset %1 of a stream of %2 bytes").arg(pos).arg(device_.size()));
}

void StreamReader::skip(qint64 count)
{
    if (count < 0 || count > remaining())
        cutShort(count - remaining());
    seek(pos() + count);
}

std::uint8_t StreamReader::ReadByte()
{
    std::uint8_t b = 0;
    readExactly(&b, 1);
    return b;
}

bool StreamReader::ReadBoolean() { return ReadByte() != 0; }

std::uint16_t StreamReader::ReadWord()
{
    uchar b[2];
    readExactly(b, 2);
    return qFromLittleEndian<std::uint16_t>(b);
}

std::int32_t StreamReader::ReadInteger()
{
    uchar b[4];
    readExactly(b, 4);
    return qFromLittleEndian<std::int32_t>(b);
}

float StreamReader::ReadSingle()
{
    uchar b[4];
    readExactly(b, 4);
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
    QByteArray bytes(count, Qt::Uninitialized);
    readExactly(bytes.data(), count);
    return bytes;
}

QString StreamReader::ReadString()
{
    const std::uint16_t n = ReadWord();
    const QByteArray bytes = ReadBytes(n);
    ReadByte();  // terminating 0
    return TextCodec::current().decode(bytes);
}

void StreamReader::ReadMemo(QStringList& lines)
{
    lines.clear();
    const std::uint16_t count = ReadWord();
    if (count == 0) {
        ReadByte();
        return;
    }
    // The count only says "not empty"; the separators say where the list
    // ends. Every line takes at least three bytes, so a damaged stream ends
    // in a short read rather than an endless loop.
    const TextCodec& codec = TextCodec::current();
    for (;;) {
        const std::uint16_t n = ReadWord();
        lines << codec.decode(ReadBytes(n));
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
    f.charset = static_cast<std::uint8_t>(ReadWord() & 0xFF);
    return f;
}

QString StreamReader::ReadString22()
{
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
    const QList<QByteArray> parts = bytes.split('\r');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i == parts.size() - 1 && parts[i].isEmpty())
            break;  // a final empty line before the 0 is not added
        lines << codec.decode(parts[i]);
    }
}

}  // namespace km
