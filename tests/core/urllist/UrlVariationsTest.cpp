/*
 * Checks that a set of schemes, host prefixes, domains and postfixes is expanded into one URL for
 * every combination and appended to a list. The order is fixed, with the scheme changing slowest
 * and the postfix fastest. The predicted count must agree with the number of items added, and a
 * whole batch reports its new length once.
 */
#include "core/urllist/UrlVariations.h"
#include "support/ItemLists.h"

#include <gtest/gtest.h>

using namespace pollinet;
using pollinet::test::itemsOf;

namespace {

// Copies the URLs out in row order, so a test can compare the complete list at once.
std::vector<std::string> urls(const UrlItemList& list)
{
    std::vector<std::string> out;
    for (size_t row = 0; row < list.size(); ++row)
        out.emplace_back(list[row].url());
    return out;
}

// One row of the table: the three switches and the full list they must give, order included.
struct PrefixCase {
    bool http;
    bool https;
    bool www;
    std::vector<std::string> expected;
};

class UrlVariationsPrefixes : public testing::TestWithParam<PrefixCase> { };

} // namespace

TEST_P(UrlVariationsPrefixes, schemes_then_host_prefixes_then_domains_then_postfixes)
{
    const PrefixCase& c = GetParam();
    // Domains and postfixes are the same for every row, so only the switches make the results
    // differ.
    UrlVariationParts parts { .http = c.http,
        .https = c.https,
        .www = c.www,
        .domains = { "a.example", "b.example" },
        .postfixes = { "/1", "/2" } };
    UrlItemList list;
    appendUrlVariations(list, parts);
    EXPECT_EQ(urls(list), c.expected);
    // The count is worked out from the parts alone and must match what was really appended.
    EXPECT_EQ(urlVariationCount(parts), c.expected.size());
}

// Without a scheme the URL begins at the host, which counts as one choice. The www form comes in
// addition to the bare host, so it doubles the list: the first row gives 1 x 1 x 2 x 2 = 4 URLs
// and the last 2 x 2 x 2 x 2 = 16.
INSTANTIATE_TEST_SUITE_P(Table, UrlVariationsPrefixes,
    testing::Values(PrefixCase { false, false, false,
                        { "a.example/1", "a.example/2", "b.example/1", "b.example/2" } },
        PrefixCase { false, false, true,
            { "a.example/1", "a.example/2", "b.example/1", "b.example/2", "www.a.example/1",
                "www.a.example/2", "www.b.example/1", "www.b.example/2" } },
        PrefixCase { false, true, false,
            { "https://a.example/1", "https://a.example/2", "https://b.example/1",
                "https://b.example/2" } },
        PrefixCase { true, false, false,
            { "http://a.example/1", "http://a.example/2", "http://b.example/1",
                "http://b.example/2" } },
        PrefixCase { true, true, true,
            { "http://a.example/1", "http://a.example/2", "http://b.example/1",
                "http://b.example/2", "http://www.a.example/1", "http://www.a.example/2",
                "http://www.b.example/1", "http://www.b.example/2", "https://a.example/1",
                "https://a.example/2", "https://b.example/1", "https://b.example/2",
                "https://www.a.example/1", "https://www.a.example/2", "https://www.b.example/1",
                "https://www.b.example/2" } }));

TEST(UrlVariations, items_are_new_with_every_other_field_empty_after_the_items_already_there)
{
    UrlItem old;
    old.status = ItemStatus::Ok;
    old.url = "http://old.example/";
    old.keys[0] = "q";
    UrlItemList list = test::listOf({ old });
    const ItemId oldId = list.idAt(0);
    std::vector<size_t> lengths;
    // Set once the old item is in the list, so only the batch is recorded.
    list.onLengthChanged = [&](size_t length) { lengths.push_back(length); };

    appendUrlVariations(list, { false, true, false, { "x.example" }, { "/" } });

    std::vector<UrlItem> items = itemsOf(list);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], old);
    EXPECT_EQ(list.idAt(0), oldId);
    UrlItem expected;
    expected.url = "https://x.example/";
    EXPECT_EQ(items[1], expected); // "NEW", nothing but the URL
    EXPECT_GT(list.idAt(1), oldId);
    // The reported length is that of the whole list, old item included.
    EXPECT_EQ(lengths, std::vector<size_t> { 2 });
}

TEST(UrlVariations, a_batch_is_one_length_change_however_large)
{
    // Two schemes, two host forms, 50 domains and 40 postfixes make 2 x 2 x 50 x 40 = 8000 URLs.
    UrlVariationParts parts { true, true, true, {}, {} };
    for (int i = 0; i < 50; ++i)
        parts.domains.push_back("d" + std::to_string(i) + ".example");
    for (int i = 0; i < 40; ++i)
        parts.postfixes.push_back("/p" + std::to_string(i));
    UrlItemList list;
    std::vector<size_t> lengths;
    list.onLengthChanged = [&](size_t length) { lengths.push_back(length); };

    appendUrlVariations(list, parts);
    appendUrlVariations(list, parts); // a second batch adds the same again

    EXPECT_EQ(lengths, (std::vector<size_t> { 8000, 16000 }));
    // Row 0 and row 7999 are the first and last combination, and row 8000 starts the second batch
    // over again. Duplicates are not removed.
    EXPECT_EQ(list[0].url(), "http://d0.example/p0");
    EXPECT_EQ(list[7999].url(), "https://www.d49.example/p39");
    EXPECT_EQ(list[8000].url(), "http://d0.example/p0");
    // Ids keep rising within a batch and across the border between the two.
    for (size_t row = 1; row < list.size(); ++row)
        ASSERT_LT(list.idAt(row - 1), list.idAt(row));
}

TEST(UrlVariations, lines_are_used_as_typed_and_empty_lines_take_part)
{
    UrlItemList list;
    // Nothing is trimmed or skipped: two domains and two postfixes give four URLs, and the pair of
    // empty lines gives the bare scheme.
    appendUrlVariations(list, { true, false, false, { " a.example ", "" }, { "", "/x\t" } });
    EXPECT_EQ(urls(list),
        (std::vector<std::string> {
            "http:// a.example ", "http:// a.example /x\t", "http://", "http:///x\t" }));
}

TEST(UrlVariations, an_empty_list_of_domains_or_postfixes_adds_nothing_and_tells_nothing)
{
    // The count is a product, so one empty list makes it 0 whatever the switches say.
    const UrlVariationParts cases[] = {
        { true, false, false, { "a.example" }, {} },
        { false, false, true, {}, { "/" } },
    };
    for (const UrlVariationParts& parts : cases) {
        UrlItem kept;
        kept.url = "kept";
        UrlItemList list = test::listOf({ kept });
        int told = 0;
        // Set after the list has its item, so a call here could only come from the empty batch.
        list.onLengthChanged = [&](size_t) { ++told; };
        appendUrlVariations(list, parts);
        EXPECT_EQ(urlVariationCount(parts), 0u);
        EXPECT_EQ(urls(list), std::vector<std::string> { "kept" });
        EXPECT_EQ(told, 0);
    }
}
