/*
 * Packs a run of blocks with one km::PageCompressor and checks that each result decodes alone with
 * qUncompress, so no block depends on those packed before it. The cases cover empty data, embedded
 * zeros, a long run of one byte and incompressible noise.
 */
#include "platform/PageCompressor.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Seeded, so the 70000 bytes are the same on every run.
    QRandomGenerator generator(7);
    for (char& b : bytes)
        b = static_cast<char>(generator.bounded(256));
    return bytes;
}

// One compressor packs block after block; each reads back alone with
// qUncompress, whatever came before it.
TEST(PageCompressor, EveryBlockReadsBackOnItsOwn)
{
    const QByteArray blocks[] = {QByteArray(),
                                 QByteArray("x"),
                                 QByteArray(30000, 'a'),
                                 noise(70000),
                                 QByteArray("page\0with\0zeros", 15),
                                 QByteArray(5, 'b')};
    km::PageCompressor compressor;
    std::vector<QByteArray> packed;
    for (const QByteArray& block : blocks)
        packed.push_back(compressor.compress(block));
    for (size_t i = 0; i < packed.size(); ++i)
        EXPECT_EQ(qUncompress(packed[i]), blocks[i]) << "block " << i;
    EXPECT_LT(packed[2].size(), 1000) << "repeated bytes shrink";
    // Packing the last block a second time, after every other block, must give the same size as
    // its first packing.
    EXPECT_EQ(packed[5].size(), compressor.compress(blocks[5]).size()) << "the same block packs alike";
}

}  // namespace
