/*
 * Drives TkmPageList::Parse over a table of page-range texts and report lengths, checking which
 * pages each text selects or that it raises km::ConversionError. Blank text selects every page,
 * spans are clamped at the last page, and reversed spans or pages outside 1..pageCount select
 * nothing without voiding the other entries. Letters, signs and empty entries do not parse.
 */
#include "output/PageList.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <optional>
#include <vector>

namespace {

struct ListCase {
    const char* name;
    const char* text;
    int pageCount;
    std::optional<std::vector<int>> pages;  // none: the text does not parse
};

// Asks Contains for pages 1 to pageCount + 2 but keeps only pages inside the report, so the result
// is ascending with each page once, whatever order or overlap the text had; the probes past the
// end must not throw.
std::vector<int> pagesOf(const TkmPageList& list, int pageCount)
{
    std::vector<int> pages;
    for (int n = 1; n <= pageCount + 2; ++n) {
        if (list.Contains(n) && n <= pageCount)
            pages.push_back(n);
    }
    return pages;
}

class PageListCases : public ::testing::TestWithParam<ListCase> {};

TEST_P(PageListCases, NamesThePagesPrinted)
{
    const ListCase& c = GetParam();
    // A case without pages expects Parse itself to raise, so no list is built or probed.
    if (!c.pages) {
        EXPECT_THROW(TkmPageList::Parse(QString::fromUtf8(c.text), c.pageCount), km::ConversionError);
        return;
    }
    const TkmPageList list = TkmPageList::Parse(QString::fromUtf8(c.text), c.pageCount);
    EXPECT_EQ(pagesOf(list, c.pageCount), *c.pages);
}

// A span to 2000000000 on a three-page report must come back as pages 2 and 3, cut at the last
// page.
INSTANTIATE_TEST_SUITE_P(
    PageList, PageListCases,
    ::testing::Values(ListCase{"empty_is_every_page", "", 4, std::vector<int>{1, 2, 3, 4}},
                      ListCase{"blanks_only_is_every_page", "  ", 3, std::vector<int>{1, 2, 3}},
                      ListCase{"numbers_and_spans", "1,3,5-7", 10, std::vector<int>{1, 3, 5, 6, 7}},
                      ListCase{"blanks_ignored", "1, 2", 5, std::vector<int>{1, 2}},
                      ListCase{"open_span_runs_to_the_last_page", "5-", 8, std::vector<int>{5, 6, 7, 8}},
                      ListCase{"reversed_span_names_nothing", "7-5", 10, std::vector<int>{}},
                      ListCase{"reversed_span_beside_others", "2,7-5,9", 10, std::vector<int>{2, 9}},
                      ListCase{"beyond_the_report_names_nothing", "12", 10, std::vector<int>{}},
                      ListCase{"span_clamped_at_the_last_page", "8-20", 10, std::vector<int>{8, 9, 10}},
                      ListCase{"huge_span_clamped", "2-2000000000", 3, std::vector<int>{2, 3}},
                      ListCase{"page_zero_is_no_page", "0", 3, std::vector<int>{}},
                      ListCase{"overlaps_count_once", "2-3,3,2", 5, std::vector<int>{2, 3}},
                      ListCase{"letters", "x", 5, std::nullopt},
                      ListCase{"empty_entry", "1,,2", 5, std::nullopt},
                      ListCase{"span_to_letters", "3-a", 5, std::nullopt},
                      ListCase{"leading_dash", "-5", 5, std::nullopt},
                      ListCase{"plus_sign", "+2", 5, std::nullopt}),
    kmtest::NamedCase());

}  // namespace
