#pragma once

#include "platform/Font.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <cstdint>
#include <memory>

class QBuffer;

namespace km {

// The stream version written by this program; readers switch to the older
// layouts below version 23.
inline constexpr std::uint8_t kCurrentStreamVersion = 25;

// Reads the primitives of stored records from a device, or straight from
// bytes in memory (the prepared pages read this way, record by record, many
// times over). The reader carries the version of the stream being read, so
// every record reader below it knows which layouts apply. A record cut short
// by the end of the data raises StreamError instead of yielding half a
// value.
class StreamReader {
public:
    explicit StreamReader(QIODevice& device, std::uint8_t version = kCurrentStreamVersion);
    // Reads `bytes` from their start; the reader holds a (shared) copy.
    explicit StreamReader(const QByteArray& bytes, std::uint8_t version = kCurrentStreamVersion);
    ~StreamReader();
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    std::uint8_t version() const { return version_; }
    void setVersion(std::uint8_t version) { version_ = version; }
    // The device read from. A reader over bytes makes one at its current
    // position and goes on reading through it.
    QIODevice& device();

    qint64 pos() const { return inMemory_ ? at_ : device_->pos(); }
    qint64 size() const { return inMemory_ ? size_ : device_->size(); }
    qint64 remaining() const { return size() - pos(); }
    bool atEnd() const { return remaining() <= 0; }
    void seek(qint64 pos);
    void skip(qint64 count);

    // Reading from memory takes the inline path.
    std::uint8_t ReadByte()
    {
        if (inMemory_ && at_ < size_)
            return static_cast<std::uint8_t>(memory_[at_++]);
        return readByteSlow();
    }
    bool ReadBoolean();
    std::uint16_t ReadWord()
    {
        if (inMemory_ && size_ - at_ >= 2) {
            at_ += 2;
            return qFromLittleEndian<std::uint16_t>(memory_ + at_ - 2);
        }
        return readWordSlow();
    }
    std::int32_t ReadInteger()
    {
        if (inMemory_ && size_ - at_ >= 4) {
            at_ += 4;
            return qFromLittleEndian<std::int32_t>(memory_ + at_ - 4);
        }
        return readIntegerSlow();
    }
    float ReadSingle();
    double ReadDouble();
    QByteArray ReadBytes(qint64 count);

    // Current layouts.
    QString ReadString();
    void ReadMemo(QStringList& lines);
    QStringList ReadMemo() { QStringList l; ReadMemo(l); return l; }
    Font ReadFont();
    // Layouts of streams below version 23.
    QString ReadString22();
    void ReadMemo22(QStringList& lines);
    // The layout the stream's version calls for.
    QString ReadVersionedString() { return version_ < 23 ? ReadString22() : ReadString(); }
    void ReadVersionedMemo(QStringList& lines) { version_ < 23 ? ReadMemo22(lines) : ReadMemo(lines); }
    QStringList ReadVersionedMemo() { QStringList l; ReadVersionedMemo(l); return l; }

private:
    std::uint8_t readByteSlow();
    std::uint16_t readWordSlow();
    std::int32_t readIntegerSlow();
    void readExactly(void* target, qint64 count);
    // `count` bytes of text at the current position, decoded.
    QString readText(qint64 count);
    [[noreturn]] void cutShort(qint64 wanted) const;

    QIODevice* device_ = nullptr;
    std::uint8_t version_;
    // Reading from memory: the bytes, their start and size, the position.
    bool inMemory_ = false;
    QByteArray bytes_;
    const char* memory_ = nullptr;
    qint64 size_ = 0;
    qint64 at_ = 0;
    std::unique_ptr<QBuffer> buffer_;
    // Short texts read lately (names, fonts come again and again), handed
    // out again without decoding.
    struct RecentText {
        qsizetype size = -1;
        char bytes[24];
        QString text;
    };
    RecentText recent_[8];
    int nextRecent_ = 0;
};

}  // namespace km
