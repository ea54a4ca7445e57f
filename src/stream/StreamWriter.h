#pragma once

#include "platform/Font.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace km {

// Writes the primitives of stored records, always in the current layouts.
// Failing writes and texts too long for their 16-bit length raise
// StreamError rather than leaving a damaged record behind.
class StreamWriter {
public:
    explicit StreamWriter(QIODevice& device) : device_(device) {}

    QIODevice& device() { return device_; }
    qint64 pos() const { return device_.pos(); }
    void seek(qint64 pos);

    void WriteByte(std::uint8_t value);
    void WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
    void WriteWord(std::uint16_t value);
    // Word boolean: 0 false, 65535 true.
    void WriteWordBool(bool value) { WriteWord(value ? 0xFFFF : 0); }
    void WriteInteger(std::int32_t value);
    void WriteSingle(float value);
    void WriteDouble(double value);
    void WriteBytes(const QByteArray& bytes);
    void WriteString(const QString& text);
    void WriteMemo(const QStringList& lines);
    void WriteFont(const Font& font);

private:
    void writeRaw(const void* data, qint64 count);
    QByteArray encodeCounted(const QString& text) const;

    QIODevice& device_;
};

}  // namespace km
