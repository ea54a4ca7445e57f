/*
 * Checks the built-in paper table: 67 entries holding codes 1 to 68 without 48 and 49, followed by
 * a zero-sized custom entry. Each entry has a positive size, a consecutive text id and a distinct
 * name, and findBuiltInPaper returns null for codes the table lacks.
 */
#include "printer/PaperTable.h"
#include "support/TestSupport.h"

#include <QSet>

namespace {

TEST(PaperTable, HoldsTheStandardCodesWithoutGapsButFortyEightAndFortyNine)
{
    const auto papers = km::builtInPapers();
    ASSERT_EQ(papers.size(), 67u);
    int expected = 1;
    // The bound leaves out the last entry, the custom one, which is checked after the loop, so 66
    // standard entries are walked.
    for (std::size_t i = 0; i + 1 < papers.size(); ++i, ++expected) {
        // Codes jump from 47 to 50, so position 47 holds code 50 and the last standard position,
        // 65, holds 68.
        if (expected == 48)
            expected = 50;
        EXPECT_EQ(papers[i].code, expected) << "position " << i;
        EXPECT_GT(papers[i].width, 0) << "code " << papers[i].code;
        EXPECT_GT(papers[i].height, 0) << "code " << papers[i].code;
    }
    EXPECT_EQ(papers.back().code, km::kCustomPaper);
    EXPECT_EQ(papers.back().width, 0);
    EXPECT_EQ(papers.back().height, 0);
}

TEST(PaperTable, NamesAreDistinctTextsNumberedInOrder)
{
    QSet<QString> names;
    // Text ids run one per entry in table order, from 55008 for code 1 to 55074 for the custom
    // entry.
    int textId = 55008;
    for (const km::PaperEntry& paper : km::builtInPapers()) {
        EXPECT_EQ(paper.textId, textId++) << "code " << paper.code;
        names.insert(paper.displayName());
    }
    // A set keeps one copy of each name, so a count of 67 means no two entries share a display
    // name.
    EXPECT_EQ(names.size(), 67);
}

struct NamedPaper {
    int code;
    int width;
    int height;
    const char* name;
};

// Failure messages name a case by its paper code alone.
void PrintTo(const NamedPaper& c, std::ostream* os) { *os << c.code; }

class PaperTableEntry : public ::testing::TestWithParam<NamedPaper> {};

TEST_P(PaperTableEntry, HasSizeAndName)
{
    const NamedPaper& p = GetParam();
    const km::PaperEntry* entry = km::findBuiltInPaper(p.code);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->width, p.width);
    EXPECT_EQ(entry->height, p.height);
    // The expected names are UTF-8 literals, so the non-Latin custom name is converted before it
    // is compared.
    EXPECT_EQ(entry->displayName(), QString::fromUtf8(p.name));
}

// Names with an inch mark, doubled blanks and non-Latin text are the ones a
// hand-typed table gets wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaperTableEntry,
    ::testing::Values(NamedPaper{1, 2159, 2794, "Letter, 8 1/2 x 11\""},
                      NamedPaper{4, 4318, 2794, "Ledger, 17 x 11\""},
                      NamedPaper{9, 2100, 2970, "A4 210 x 297 mm"},
                      NamedPaper{20, 1048, 2413, "#10 Envelope, 4 1/8  x 9 1/2\""},
                      NamedPaper{29, 3240, 4580, "C3 Envelope,  324 x 458 mm"},
                      NamedPaper{35, 1760, 1250, "B6 Envelope,  176 x 125 mm"},
                      NamedPaper{47, 2200, 2200, "Envelope Invite 220 x 220 mm"},
                      NamedPaper{50, 2355, 3048, "Letter Extra 9/275 x 12\""},
                      NamedPaper{57, 2270, 3560, "SuperASuperAA4 227 x 356 mm"},
                      NamedPaper{68, 3220, 4450, "A3 Extra Transverse 322 x 445 mm"},
                      NamedPaper{256, 0, 0, "自定义"}),
    [](const auto& info) { return "code" + std::to_string(info.param.code); });

TEST(PaperTable, UnknownCodesAreNotFound)
{
    // 48 and 49 are the gap in the table, 0 lies below the first code, and 69 is one past the last
    // standard code.
    EXPECT_EQ(km::findBuiltInPaper(48), nullptr);
    EXPECT_EQ(km::findBuiltInPaper(49), nullptr);
    EXPECT_EQ(km::findBuiltInPaper(0), nullptr);
    EXPECT_EQ(km::findBuiltInPaper(69), nullptr);
}

}  // namespace
