/*
 * Checks that the process-wide codec defaults to code page 936 and round-trips mixed Chinese and
 * ASCII text, that a 1252 codec encodes é as one byte, and that an unknown page throws km::Error.
 */
#include "platform/Error.h"
#include "platform/TextCodec.h"
#include "support/TestSupport.h"

TEST(TextCodec, DefaultsToGbk)
{
    const km::TextCodec& codec = km::TextCodec::current();
    EXPECT_EQ(codec.codePage(), 936);
    const QString text = QStringLiteral("报表 A");
    const QByteArray bytes = codec.encode(text);
    EXPECT_EQ(bytes, kmtest::bytes({0xB1, 0xA8, 0xB1, 0xED, 0x20, 0x41}));
    EXPECT_EQ(codec.decode(bytes), text);
}

TEST(TextCodec, OtherCodePagesAndUnknownOnes)
{
    const km::TextCodec latin(1252);
    EXPECT_EQ(latin.encode(QStringLiteral("é")), kmtest::bytes({0xE9}));
    EXPECT_THROW(km::TextCodec(12345678), km::Error);
}
