#include "stream/StreamWriter.h"

#include "platform/Error.h"
#include "platform/TextCodec.h"

#include <QtEndian>
#include <cstring>
#include <limits>

namespace km {

void StreamWriter::writeRaw(const void* data, qint64 count)
{
    if (count == 0)
        return;
    if (device_.write(static_cast<const char*>(data), count) != count)
        throw StreamError(QStringLiteral("Write error: %1").arg(device_.errorString()));
}

void StreamWriter::seek(qint64 pos)
{
    if (!device_.seek(pos))
        throw StreamError(QStringLiteral("Cannot move to offset %1").arg(pos));
}

void StreamWriter::WriteByte(std::uint8_t value) { writeRaw(&value, 1); }

void StreamWriter::WriteWord(std::uint16_t value)
{
    uchar b[2];
    qToLittleEndian(value, b);
    writeRaw(b, 2);
}

void StreamWriter::WriteInteger(std::int32_t value)
{
    uchar b[4];
    qToLittleEndian(value, b);
    writeRaw(b, 4);
}

void StreamWriter::WriteSingle(float value)
{
    std::uint32_t bits;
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

QByteArray StreamWriter::encodeCounted(const QString& text) const
{
    QByteArray bytes = TextCodec::current().encode(text);
    if (bytes.size() > std::numeric_limits<std::uint16_t>::max())
        throw StreamError(QStringLiteral("Text of %1 bytes is too long to be stored (at most 65535)").arg(bytes.size()));
    return bytes;
}

void StreamWriter::WriteString(const QString& text)
{
    const QByteArray bytes = encodeCounted(text);
    WriteWord(static_cast<std::uint16_t>(bytes.size()));
    WriteBytes(bytes);
    WriteByte(0);
}

void StreamWriter::WriteMemo(const QStringList& lines)
{
    if (lines.size() > std::numeric_limits<std::uint16_t>::max())
        throw StreamError(QStringLiteral("Too many lines to be stored: %1").arg(lines.size()));
    WriteWord(static_cast<std::uint16_t>(lines.size()));
    if (lines.isEmpty()) {
        WriteByte(0);
        return;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray bytes = encodeCounted(lines[i]);
        WriteWord(static_cast<std::uint16_t>(bytes.size()));
        WriteBytes(bytes);
        WriteByte(i + 1 < lines.size() ? 13 : 0);
    }
}

void StreamWriter::WriteFont(const Font& font)
{
    WriteString(font.name);
    WriteInteger(font.size);
    WriteWord(font.styleWord());
    WriteInteger(static_cast<std::int32_t>(font.color));
    WriteWord(font.charset);
}

}  // namespace km
