#pragma once

#include <QByteArray>

#include <bit>
#include <cstdint>
#include <cstring>

namespace km {

// The stored forms are little-endian, as is every platform this is built for.
static_assert(std::endian::native == std::endian::little);

// Little-endian reads inside a byte range that comes from outside the
// program. A read past the end of the range yields zero and marks the
// cursor failed instead of touching memory beyond it; callers check ok()
// once a record has been read.
class ByteCursor {
public:
    ByteCursor() = default;
    ByteCursor(const char* data, qsizetype size) : data_(data), size_(size < 0 ? 0 : size) {}
    explicit ByteCursor(const QByteArray& bytes) : ByteCursor(bytes.constData(), bytes.size()) {}

    bool ok() const { return ok_; }
    qsizetype pos() const { return pos_; }
    qsizetype size() const { return size_; }
    qsizetype remaining() const { return size_ - pos_; }
    bool has(qsizetype count) const { return count >= 0 && count <= remaining(); }
    const char* data() const { return data_; }

    void seek(qsizetype pos)
    {
        if (pos < 0 || pos > size_) {
            ok_ = false;
            pos_ = size_;
        } else {
            pos_ = pos;
        }
    }
    void skip(qsizetype count) { seek(pos_ + count); }

    std::uint8_t u8() { return read<std::uint8_t>(); }
    std::int8_t i8() { return read<std::int8_t>(); }
    std::uint16_t u16() { return read<std::uint16_t>(); }
    std::int16_t i16() { return read<std::int16_t>(); }
    std::uint32_t u32() { return read<std::uint32_t>(); }
    std::int32_t i32() { return read<std::int32_t>(); }
    float f32() { return read<float>(); }

    // The next count bytes (empty and failed when fewer remain).
    QByteArray bytes(qsizetype count)
    {
        if (!has(count)) {
            ok_ = false;
            pos_ = size_;
            return {};
        }
        QByteArray out(data_ + pos_, count);
        pos_ += count;
        return out;
    }

    // A cursor over count bytes at an offset of this range; a failed, empty
    // cursor when they do not lie inside it.
    ByteCursor sub(qsizetype offset, qsizetype count) const
    {
        if (offset < 0 || count < 0 || offset > size_ || count > size_ - offset) {
            ByteCursor failed;
            failed.ok_ = false;
            return failed;
        }
        return ByteCursor(data_ + offset, count);
    }

private:
    template <typename T>
    T read()
    {
        T value{};
        if (!has(static_cast<qsizetype>(sizeof(T)))) {
            ok_ = false;
            pos_ = size_;
            return value;
        }
        std::memcpy(&value, data_ + pos_, sizeof(T));
        pos_ += static_cast<qsizetype>(sizeof(T));
        return value;
    }

    const char* data_ = nullptr;
    qsizetype size_ = 0;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

}  // namespace km
