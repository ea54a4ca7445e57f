/*
 * Checks the byte layouts that StreamWriter writes and StreamReader reads: counted strings and
 * line lists, little-endian integers, the font record, older layouts read under a version number,
 * and errors on truncated or overlong input. The written helper runs a write function against a
 * writer over an in-memory buffer and returns the bytes, and the readers are built over
 * kmtest::ReadBuffer. One test checks that writers aimed straight at a QByteArray, either whole or
 * as a piece offset into a larger stream, produce the same bytes as a writer on a device.
 */
#include "platform/Error.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QtEndian>

using kmtest::bytes;

namespace {

// Gives the bytes that fn writes through a writer on a write-only QBuffer; the buffer and the
// writer live only for this call.
template <typename Fn>
QByteArray written(Fn fn)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    km::StreamWriter w(buffer);
    fn(w);
    return data;
}

struct MemoCase {
    const char* name;
    QStringList lines;
    QByteArray layout;
    friend void PrintTo(const MemoCase& c, std::ostream* os) { *os << c.name; }
};

class MemoLayout : public ::testing::TestWithParam<MemoCase> {};

TEST_P(MemoLayout, WritesAndReadsBack)
{
    const MemoCase& c = GetParam();
    // Each case is checked both ways: writing the lines must give the layout exactly, and reading
    // the layout must give back the lines and consume every byte.
    EXPECT_EQ(written([&](km::StreamWriter& w) { w.WriteMemo(c.lines); }), c.layout) << c.name;
    kmtest::ReadBuffer in(c.layout);
    km::StreamReader r(in.device());
    EXPECT_EQ(r.ReadMemo(), c.lines) << c.name;
    EXPECT_TRUE(r.atEnd());
}

// The cases are named case0, case1 and case2 by index; their name field appears only in failure
// messages.
INSTANTIATE_TEST_SUITE_P(
    Layouts, MemoLayout,
    ::testing::Values(MemoCase{"empty", {}, bytes({0, 0, 0})},
                      MemoCase{"char then empty line", {QStringLiteral("x"), QString()},
                               bytes({2, 0, 1, 0, 'x', 13, 0, 0, 0})},
                      MemoCase{"chinese", {QStringLiteral("表")}, bytes({1, 0, 2, 0, 0xB1, 0xED, 0})}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(StreamPrimitives, StringLayouts)
{
    EXPECT_EQ(written([](km::StreamWriter& w) { w.WriteString(QString()); }), bytes({0, 0, 0}));
    // The stored count is 2 for this single character, so the count is of encoded bytes rather
    // than characters.
    EXPECT_EQ(written([](km::StreamWriter& w) { w.WriteString(QStringLiteral("报")); }), bytes({2, 0, 0xB1, 0xA8, 0}));
    kmtest::ReadBuffer in(bytes({2, 0, 0xB1, 0xA8, 0}));
    km::StreamReader r(in.device());
    EXPECT_EQ(r.ReadString(), QStringLiteral("报"));
}

// A record as the prepared pages write them: texts short and long, ASCII
// and not, numbers, and an offset patched in afterwards.
void writeRecord(km::StreamWriter& w)
{
    // The start is kept so the placeholder can be overwritten once the end is known. The seek back
    // to end before the final byte makes that byte follow the record instead of overwriting it.
    const qint64 start = w.pos();
    w.WriteInteger(0);  // end offset, patched below
    w.WriteString(QStringLiteral("Memo1"));
    w.WriteString(QStringLiteral("报表"));
    w.WriteString(QString(100, QLatin1Char('x')));
    w.WriteMemo({QStringLiteral("a"), QString(), QStringLiteral("c")});
    for (int i = 0; i < 200; ++i)
        w.WriteWord(static_cast<std::uint16_t>(i));
    const qint64 end = w.pos();
    w.seek(start);
    w.WriteInteger(static_cast<std::int32_t>(end));
    w.seek(end);
    w.WriteByte(7);
}

// Writing into bytes (whole, or a piece of a larger stream) gives exactly
// what a device gets; a plain writer's bytes are exact at any time, a
// piece's once its writer is gone.
TEST(StreamPrimitives, WritersIntoMemoryMatchADevice)
{
    const QByteArray expected = written(writeRecord);
    {
        QByteArray bytes;
        km::StreamWriter w(bytes);
        writeRecord(w);
        EXPECT_EQ(bytes, expected);
    }
    // This writer reports positions starting from kOrigin, as if its bytes sat at offset 1000 of a
    // larger stream.
    constexpr qint64 kOrigin = 1000;
    QByteArray piece;
    {
        km::StreamWriter w(piece, [] { return kOrigin; });
        writeRecord(w);
        // pos() counts from the origin, so after the whole record it equals kOrigin plus the
        // record's byte count.
        EXPECT_EQ(w.pos(), kOrigin + expected.size());
    }
    // Offsets count from the larger stream's start.
    QByteArray shifted = expected;
    char end[4];
    // The patched offset is the end as this writer saw it, before the final byte: for a record of
    // N bytes it is 1000 + N - 1. Only the first four bytes may differ from the device's output.
    qToLittleEndian(static_cast<std::int32_t>(kOrigin + expected.size() - 1), end);
    shifted.replace(0, 4, QByteArray(end, 4));
    EXPECT_EQ(piece, shifted);
}

TEST(StreamPrimitives, IntegersAreLittleEndian)
{
    // WriteInteger(-2) takes four bytes and WriteWordBool(true) takes two bytes of 0xFF, each
    // written low byte first.
    EXPECT_EQ(written([](km::StreamWriter& w) {
                  w.WriteWord(0x1234);
                  w.WriteInteger(-2);
                  w.WriteWordBool(true);
              }),
              bytes({0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(StreamPrimitives, FontRecordSwapsBoldAndItalic)
{
    km::Font f;
    f.name = QStringLiteral("Arial");
    f.size = 9;
    f.style = km::fsBold | km::fsUnderline;
    f.color = 0x0000FF;
    f.charset = 134;
    const QByteArray data = written([&](km::StreamWriter& w) { w.WriteFont(f); });
    // The round trip below requires ReadFont to undo whatever mapping WriteFont applies to the
    // style bits.
    EXPECT_EQ(data, bytes({5, 0, 'A', 'r', 'i', 'a', 'l', 0, 9, 0, 0, 0, 6, 0, 0xFF, 0, 0, 0, 134, 0}));
    kmtest::ReadBuffer in(data);
    km::StreamReader r(in.device());
    EXPECT_EQ(r.ReadFont(), f);
}

TEST(StreamPrimitives, OldLayouts)
{
    const struct { QByteArray in; QStringList lines; } memoCases[] = {
        {bytes({'a', 13, 0}), {QStringLiteral("a")}},
        {bytes({0}), {}},
        {bytes({'a', 13, 13, 'b', 0}), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
    };
    for (const auto& c : memoCases) {
        kmtest::ReadBuffer in(c.in);
        // Under version 22 these reads take text ended by 0, with 13 between lines; two 13s in a
        // row give an empty line, as the third case shows.
        km::StreamReader r(in.device(), 22);
        EXPECT_EQ(r.ReadVersionedMemo(), c.lines) << c.in.toHex().toStdString();
    }
    kmtest::ReadBuffer in(bytes({'a', 'b', 0, 'c', 0}));
    km::StreamReader r(in.device(), 22);
    // ReadVersionedString stops at the first 0 and ReadString22 carries on after it, so old
    // strings sit back to back.
    EXPECT_EQ(r.ReadVersionedString(), QStringLiteral("ab"));
    EXPECT_EQ(r.ReadString22(), QStringLiteral("c"));
}

TEST(StreamPrimitives, TruncatedInputRaisesAClearError)
{
    const QByteArray cases[] = {
        bytes({5, 0, 'a'}),              // string shorter than its length
        bytes({1}),                      // half a word
        bytes({2, 0, 1, 0, 'x', 13}),    // line list without its end
        bytes({'a', 'b'}),               // old string without its 0
    };
    for (const QByteArray& data : cases) {
        kmtest::ReadBuffer in(data);
        // Only the cases starting with 'a' use version 22. The six-byte line list is read with
        // ReadMemo and every other case with ReadVersionedString, and each must throw StreamError
        // rather than return partial text.
        km::StreamReader r(in.device(), data.startsWith('a') ? 22 : 25);
        EXPECT_THROW(data.size() == 6 ? (void)r.ReadMemo() : (void)r.ReadVersionedString(), km::StreamError)
            << data.toHex().toStdString();
    }
}

TEST(StreamPrimitives, OverlongTextIsRefusedNotTruncated)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    km::StreamWriter w(buffer);
    // A 70000-character text is refused with an exception and nothing reaches the buffer, so no
    // shortened string is written.
    EXPECT_THROW(w.WriteString(QString(70000, QLatin1Char('x'))), km::StreamError);
    EXPECT_TRUE(data.isEmpty());
}

}  // namespace
