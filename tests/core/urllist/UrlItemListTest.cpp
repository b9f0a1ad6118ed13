#include "core/urllist/UrlItemList.h"

#include <gtest/gtest.h>

using namespace pollinet;

namespace {

TMyRecord withUrl(const std::string& url)
{
    TMyRecord record;
    record.FDurum = StatusNew;
    record.FUrl = url;
    return record;
}

std::vector<std::string> urls(const UrlItemList& list)
{
    std::vector<std::string> out;
    for (const auto& record : list.records())
        out.push_back(record.FUrl);
    return out;
}

} // namespace

TEST(TMyRecord, fields_are_in_record_order)
{
    TMyRecord record;
    for (int i = 0; i < RecordFieldCount; ++i)
        record.field(i) = std::to_string(i);
    EXPECT_EQ(record.FDurum, "0");
    EXPECT_EQ(record.FUrl, "1");
    EXPECT_EQ(record.FKey1, "2");
    EXPECT_EQ(record.FValue1, "3");
    EXPECT_EQ(record.FKey10, "20");
    EXPECT_EQ(record.FValue10, "21");
    EXPECT_EQ(record.FRegex, "22");
    EXPECT_EQ(record.key(10), "20");
    EXPECT_EQ(record.value(3), "7");
}

TEST(UrlItemList, DeleteItemAt_keeps_the_order_and_ignores_an_index_past_the_end)
{
    UrlItemList list;
    std::vector<size_t> lengths;
    list.OnLengthChanged = [&](size_t n) { lengths.push_back(n); };
    list.append({withUrl("a"), withUrl("b"), withUrl("c")});
    list.DeleteItemAt(3);
    EXPECT_EQ(urls(list), (std::vector<std::string>{"a", "b", "c"}));
    list.DeleteItemAt(0);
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
    list.OnRowChanged = [&](size_t row) { redrawn.push_back(row); };
    list.append({withUrl("a"), withUrl("b"), withUrl("c")});
    auto snapshot = list.snapshot();
    list.DeleteItemAt(0);
    EXPECT_TRUE(list.setStatusById(snapshot[2].Id, StatusOk));
    EXPECT_EQ(list[1].FDurum, StatusOk);
    EXPECT_FALSE(list.setStatusById(snapshot[0].Id, StatusFailed)); // gone: dropped
    EXPECT_EQ(redrawn, (std::vector<size_t>{1}));
    list.clear();
    list.append(withUrl("new"));
    EXPECT_FALSE(list.setStatusById(snapshot[1].Id, StatusOk)); // ids are never reused
    EXPECT_EQ(list[0].FDurum, StatusNew);
}

TEST(UrlItemList, sample_items_are_three_new_search_urls)
{
    UrlItemList list;
    ListView1OrnekDataEkle(list);
    ASSERT_EQ(list.size(), 3u);
    const char* fruits[] = {"apple", "lemon", "mango"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].FDurum, "NEW");
        EXPECT_EQ(list[i].FUrl.rfind("http://", 0), 0u);
        EXPECT_EQ(list[i].FUrl.substr(list[i].FUrl.size() - 11), "/search.php");
        EXPECT_EQ(list[i].FKey1, "q");
        EXPECT_EQ(list[i].FValue1, fruits[i]);
        EXPECT_EQ(list[i].FRegex, "");
    }
    EXPECT_NE(list[0].FUrl, list[1].FUrl);
    EXPECT_NE(list[1].FUrl, list[2].FUrl);
}
