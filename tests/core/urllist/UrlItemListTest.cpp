#include "core/urllist/UrlItemList.h"

#include <gtest/gtest.h>

using namespace pollinet;

namespace {

UrlItem withUrl(const std::string& url)
{
    UrlItem item;
    item.status = ItemStatus::New;
    item.url = url;
    return item;
}

std::vector<std::string> urls(const UrlItemList& list)
{
    std::vector<std::string> out;
    for (size_t row = 0; row < list.size(); ++row)
        out.emplace_back(list[row].url());
    return out;
}

} // namespace

TEST(UrlItem, fields_are_in_list_order)
{
    UrlItem item;
    for (int i = 0; i < ItemFieldCount; ++i)
        item.field(i) = std::to_string(i + 1);
    EXPECT_EQ(item.url, "1");
    EXPECT_EQ(item.keys[0], "2");
    EXPECT_EQ(item.values[0], "3");
    EXPECT_EQ(item.keys[9], "20");
    EXPECT_EQ(item.values[9], "21");
    EXPECT_EQ(item.regex, "22");
    EXPECT_EQ(item.values[2], "7");
}

TEST(UrlItem, status_words_are_exact_and_any_other_word_is_not_requested)
{
    for (ItemStatus status : { ItemStatus::New, ItemStatus::Ok, ItemStatus::Failed })
        EXPECT_EQ(statusFromWord(statusWord(status)), status);
    EXPECT_EQ(statusWord(ItemStatus::Ok), "OK");
    EXPECT_EQ(statusWord(ItemStatus::Failed), "FAILED");
    EXPECT_EQ(statusWord(ItemStatus::New), "NEW");
    for (const char* other : { "ok", "Failed", "", "DONE" })
        EXPECT_EQ(statusFromWord(other), ItemStatus::New) << other;
}

TEST(UrlItemList, deleteRow_keeps_the_order_and_ignores_an_index_past_the_end)
{
    UrlItemList list;
    std::vector<size_t> lengths;
    list.onLengthChanged = [&](size_t n) { lengths.push_back(n); };
    list.append({withUrl("a"), withUrl("b"), withUrl("c")});
    list.deleteRow(3);
    EXPECT_EQ(urls(list), (std::vector<std::string>{"a", "b", "c"}));
    list.deleteRow(0);
    EXPECT_EQ(urls(list), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(lengths, (std::vector<size_t>{3, 2}));
}

TEST(UrlItemList, deleteRows_removes_many_in_one_pass)
{
    UrlItemList list;
    for (const char* u : {"a", "b", "c", "d", "e"})
        list.append(withUrl(u));
    list.deleteRows({4, 1, 1, 9});
    EXPECT_EQ(urls(list), (std::vector<std::string>{"a", "c", "d"}));
}

TEST(UrlItemList, status_goes_back_by_id_whatever_was_deleted_before_it)
{
    UrlItemList list;
    std::vector<size_t> redrawn;
    list.onRowChanged = [&](size_t row) { redrawn.push_back(row); };
    list.append({withUrl("a"), withUrl("b"), withUrl("c")});
    auto snapshot = list.snapshot();
    list.deleteRow(0);
    EXPECT_TRUE(list.setStatusById(snapshot[2].id, ItemStatus::Ok));
    EXPECT_EQ(list.status(1), ItemStatus::Ok);
    EXPECT_FALSE(list.setStatusById(snapshot[0].id, ItemStatus::Failed)); // gone: dropped
    EXPECT_EQ(redrawn, (std::vector<size_t>{1}));
    list.clear();
    list.append(withUrl("new"));
    EXPECT_FALSE(list.setStatusById(snapshot[1].id, ItemStatus::Ok)); // ids are never reused
    EXPECT_EQ(list.status(0), ItemStatus::New);
}

TEST(UrlItemList, sample_items_are_three_new_search_urls)
{
    UrlItemList list;
    appendSampleItems(list);
    ASSERT_EQ(list.size(), 3u);
    const char* fruits[] = {"apple", "lemon", "mango"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.status(i), ItemStatus::New);
        EXPECT_EQ(list[i].url().rfind("http://", 0), 0u);
        EXPECT_EQ(list[i].url().substr(list[i].url().size() - 11), "/search.php");
        EXPECT_EQ(list[i].key(0), "q");
        EXPECT_EQ(list[i].value(0), fruits[i]);
        EXPECT_EQ(list[i].regex(), "");
    }
    EXPECT_NE(list[0].url(), list[1].url());
    EXPECT_NE(list[1].url(), list[2].url());
}
