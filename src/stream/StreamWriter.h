#pragma once

#include "platform/Font.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

class QBuffer;

namespace km {

// Writes the primitives of stored records, always in the current layouts,
// to a device or straight into bytes in memory (the prepared pages are
// written this way, record by record). Failing writes and texts too long for
// their 16-bit length raise StreamError rather than leaving a damaged
// record behind.
class StreamWriter {
public:
    explicit StreamWriter(QIODevice& device);
    // Writes into `bytes`, starting at their end; they must outlive the
    // writer.
    explicit StreamWriter(QByteArray& bytes);
    // Writes into `bytes` (from their start) a piece that is to be placed
    // at offset origin() of a larger stream: positions count from the start
    // of that stream. `origin` is asked when the first byte is written, so
    // that whatever runs before (a view's script) may still add to it.
    // The bytes grow ahead of what is written and hold just what was
    // written once the writer is gone.
    StreamWriter(QByteArray& bytes, std::function<qint64()> origin);
    ~StreamWriter();
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    // The device written to. A writer into bytes makes one at its current
    // position and goes on writing through it.
    QIODevice& device();
    qint64 pos() const;
    void seek(qint64 pos);

    void WriteByte(std::uint8_t value) { writeRaw(&value, 1); }
    void WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
    void WriteWord(std::uint16_t value)
    {
        uchar b[2];
        qToLittleEndian(value, b);
        writeRaw(b, 2);
    }
    // Word boolean: 0 false, 65535 true.
    void WriteWordBool(bool value) { WriteWord(value ? 0xFFFF : 0); }
    void WriteInteger(std::int32_t value)
    {
        uchar b[4];
        qToLittleEndian(value, b);
        writeRaw(b, 4);
    }
    void WriteSingle(float value);
    void WriteDouble(double value);
    void WriteBytes(const QByteArray& bytes);
    void WriteString(const QString& text);
    void WriteMemo(const QStringList& lines);
    void WriteFont(const Font& font);

private:
    // Writing into bytes with room at hand takes the inline path; the rest
    // goes through writeSlow.
    void writeRaw(const void* data, qint64 count)
    {
        if (bytes_ && !originOf_ && at_ + count <= bytes_->size()) {
            std::memcpy(bytes_->data() + at_, data, static_cast<size_t>(count));
            at_ += count;
            size_ = std::max(size_, at_);
            return;
        }
        writeSlow(data, count);
    }
    void writeSlow(const void* data, qint64 count);
    // Drops the room the bytes were grown by beyond what was written.
    void trim();
    void settleOrigin();
    // A text as its 16-bit length, its bytes and the byte that follows.
    void writeCounted(const QString& text, std::uint8_t after);

    QIODevice* device_ = nullptr;
    QByteArray* bytes_ = nullptr;
    // Writing into bytes: the position in them, and where they begin in the
    // stream they are part of (asked of originOf_ when first needed).
    // A writer of a piece grows the bytes ahead of what was written
    // (size_); the destructor cuts the room off again.
    bool growsAhead_ = false;
    qint64 at_ = 0;
    qint64 size_ = 0;
    qint64 origin_ = 0;
    std::function<qint64()> originOf_;
    std::unique_ptr<QBuffer> buffer_;
};

}  // namespace km
