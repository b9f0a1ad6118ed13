/*
 * Checks the item record, its status words and the list that stores items, mostly by changing a
 * list and reading back its URLs, ids and callbacks. Two rules run through the tests: an id stays
 * with its item whatever happens to the rows around it, and a snapshot keeps the text it was taken
 * with. The callbacks record lengths or row numbers in vectors, so a test sees how often the list
 * reported as well as what. The last two tests use many items, to make the list give back storage
 * while snapshots are still held.
 */
#include "core/urllist/UrlItemList.h"
#include "support/ItemLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace pollinet;

namespace {

// The status is set here so that comparisons of whole items do not hang on the default.
UrlItem withUrl(const std::string& url)
{
    UrlItem item;
    item.status = ItemStatus::New;
    item.url = url;
    return item;
}

// Copies each URL into a string of its own, so the result stays valid when the list changes
// afterwards.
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
    // Field 0 is the URL, key k is field 1 + 2k, value k is field 2 + 2k and the regex is field
    // 21. So values[2] is field 6 and holds "7".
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
    // The match is case-sensitive, and an unknown or empty word falls back to New instead of
    // raising.
    for (const char* other : { "ok", "Failed", "", "DONE" })
        EXPECT_EQ(statusFromWord(other), ItemStatus::New) << other;
}

TEST(UrlItemList, deleteRow_keeps_the_order_and_ignores_an_index_past_the_end)
{
    UrlItemList list;
    std::vector<size_t> lengths;
    list.onLengthChanged = [&](size_t n) { lengths.push_back(n); };
    // Appending three items in one call reports one length, 3, not three lengths.
    list.append({ withUrl("a"), withUrl("b"), withUrl("c") });
    // Three rows have indexes 0 to 2, so 3 is the first one past the end. It changes nothing and
    // reports nothing, which is why lengths has no second 3.
    list.deleteRow(3);
    EXPECT_EQ(urls(list), (std::vector<std::string> { "a", "b", "c" }));
    list.deleteRow(0);
    EXPECT_EQ(urls(list), (std::vector<std::string> { "b", "c" }));
    EXPECT_EQ(lengths, (std::vector<size_t> { 3, 2 }));
}

TEST(UrlItemList, deleteRows_removes_many_in_one_pass)
{
    UrlItemList list;
    for (const char* u : { "a", "b", "c", "d", "e" })
        list.append(withUrl(u));
    // The rows may be unsorted, repeated or past the end. All indexes refer to the list before the
    // call, so 4 and 1 remove e and b, and the second 1 does not remove c as well.
    list.deleteRows({ 4, 1, 1, 9 });
    EXPECT_EQ(urls(list), (std::vector<std::string> { "a", "c", "d" }));
}

TEST(UrlItemList, deleteRowsWithStatus_removes_only_that_status_and_tells_the_length_once)
{
    UrlItemList list;
    for (const char* u : { "a", "b", "c", "d", "e", "f" })
        list.append(withUrl(u));
    // Kept to show below that f has the same id after moving from row 5 to row 2.
    const ItemId idOfF = list.idAt(5);
    // a: OK, b: FAILED, c: NEW, d: OK, e: OK, f: FAILED
    const ItemStatus statuses[] = { ItemStatus::Ok, ItemStatus::Failed, ItemStatus::New,
        ItemStatus::Ok, ItemStatus::Ok, ItemStatus::Failed };
    for (size_t row = 0; row < 6; ++row)
        list.setStatusById(list.idAt(row), statuses[row]);
    std::vector<size_t> lengths;
    // Set only after the setup, so the appends above are not recorded.
    list.onLengthChanged = [&](size_t length) { lengths.push_back(length); };

    // Rows 0, 3 and 4 go, and the return value is the number of rows removed. The statuses of the
    // kept rows must move along with their text, as the next lines check.
    EXPECT_EQ(list.deleteRowsWithStatus(ItemStatus::Ok), 3u);
    EXPECT_EQ(urls(list), (std::vector<std::string> { "b", "c", "f" }));
    EXPECT_EQ(list.status(0), ItemStatus::Failed);
    EXPECT_EQ(list.status(1), ItemStatus::New);
    EXPECT_EQ(list.idAt(2), idOfF);
    EXPECT_EQ(lengths, (std::vector<size_t> { 3 }));

    EXPECT_EQ(list.deleteRowsWithStatus(ItemStatus::Ok), 0u); // none left: nothing told
    EXPECT_EQ(lengths.size(), 1u);
    EXPECT_EQ(list.deleteRowsWithStatus(ItemStatus::Failed), 2u);
    EXPECT_EQ(urls(list), (std::vector<std::string> { "c" }));
}

TEST(UrlItemList, status_goes_back_by_id_whatever_was_deleted_before_it)
{
    UrlItemList list;
    std::vector<size_t> redrawn;
    list.onRowChanged = [&](size_t row) { redrawn.push_back(row); };
    list.append({ withUrl("a"), withUrl("b"), withUrl("c") });
    // Holds the ids of a, b and c as a run would, while rows shift underneath.
    auto snapshot = list.snapshot();
    list.deleteRow(0);
    // With a gone, c has moved from row 2 to row 1, and its id must find it there.
    EXPECT_TRUE(list.setStatusById(snapshot[2].id, ItemStatus::Ok));
    EXPECT_EQ(list.status(1), ItemStatus::Ok);
    EXPECT_FALSE(list.setStatusById(snapshot[0].id, ItemStatus::Failed)); // gone: dropped
    // Only the status that was applied asks for a redraw, and with the row as it is now, not as it
    // was in the snapshot.
    EXPECT_EQ(redrawn, (std::vector<size_t> { 1 }));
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
    const char* fruits[] = { "apple", "lemon", "mango" };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.status(i), ItemStatus::New);
        // rfind with position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(list[i].url().rfind("http://", 0), 0u);
        // "/search.php" has 11 characters, so this compares the end of the URL.
        EXPECT_EQ(list[i].url().substr(list[i].url().size() - 11), "/search.php");
        EXPECT_EQ(list[i].key(0), "q");
        EXPECT_EQ(list[i].value(0), fruits[i]);
        EXPECT_EQ(list[i].regex(), "");
    }
    EXPECT_NE(list[0].url(), list[1].url());
    EXPECT_NE(list[1].url(), list[2].url());
}

TEST(UrlItemList, every_field_reads_back_whatever_the_size_of_the_item)
{
    // Around the limits of one- and two-byte offsets.
    for (size_t total : { 0, 21, 255, 256, 65535, 65536, 300000 }) {
        SCOPED_TRACE(total);
        UrlItem item;
        item.status = ItemStatus::Failed;
        for (int i = 0; i < ItemFieldCount; ++i) {
            // Each field gets an equal share and field 7, which is key 3, takes the remainder. For
            // 256 that is 11 characters each and 25 in field 7; for 21 every other field is empty.
            size_t length = total / ItemFieldCount + (i == 7 ? total % ItemFieldCount : 0);
            item.field(i) = std::string(length, static_cast<char>('a' + i));
        }
        UrlItemList list;
        // A small item in front makes the tested one start at a place other than the beginning of
        // the storage.
        list.append(withUrl("before"));
        list.append(item);
        EXPECT_EQ(list.copyItem(1), item);
        std::string all;
        for (int i = 0; i < ItemFieldCount; ++i)
            all += item.field(i);
        // The text of an item is its fields joined in list order with nothing between them.
        EXPECT_EQ(list[1].text(), all);
        EXPECT_EQ(list[1].key(3), item.keys[3]);
        EXPECT_EQ(list[1].value(9), item.values[9]);
        EXPECT_EQ(list[1].regex(), item.regex);
        EXPECT_EQ(list[0].url(), "before");
    }
}

TEST(UrlItemList, editing_keeps_the_row_and_the_id)
{
    UrlItemList list;
    std::vector<size_t> redrawn;
    list.append({ withUrl("a"), withUrl("b"), withUrl("c") });
    // Set after the append, so only the changes to single rows are recorded.
    list.onRowChanged = [&](size_t row) { redrawn.push_back(row); };
    const ItemId id = list.idAt(1);
    list.setStatusById(id, ItemStatus::Ok);

    list.setField(1, 0, "b2"); // the in-place edit of the URL: the status stays
    // The new value comes from the very item being rewritten, so setField must read it before the
    // old text goes.
    list.setField(1, 4, list[1].url()); // value 2, from the item's own text
    EXPECT_EQ(list[1].url(), "b2");
    EXPECT_EQ(list[1].value(1), "b2");
    EXPECT_EQ(list.status(1), ItemStatus::Ok);
    EXPECT_EQ(list.idAt(1), id);

    UrlItem replacement = withUrl("x");
    replacement.regex = "r";
    list.replace(1, replacement); // the Add/Edit overwrite: fields and status of the new item
    EXPECT_EQ(list.copyItem(1), replacement);
    // Replacing changes the content only; a status that comes back later for this id still reaches
    // the row.
    EXPECT_EQ(list.idAt(1), id);

    // Both indexes are past the last row, 2, so neither call changes an item or asks for a redraw.
    list.setField(3, 0, "past the end");
    list.replace(7, replacement);
    EXPECT_EQ(urls(list), (std::vector<std::string> { "a", "x", "c" }));
    // The four redraws are the status, the two field edits and the replacement, all of row 1.
    EXPECT_EQ(redrawn, (std::vector<size_t> { 1, 1, 1, 1 }));
}

TEST(UrlItemList, a_snapshot_keeps_what_it_was_given_whatever_the_list_does)
{
    UrlItemList list;
    list.append({ withUrl("a"), withUrl("b"), withUrl("c") });
    const std::vector<ItemId> ids { list.idAt(0), list.idAt(1), list.idAt(2) };
    // Taken before any change, so it must go on reading a, b and c through the edit, the
    // replacement and the deletions.
    auto first = list.snapshot();
    list.setField(0, 0, "a2");
    list.replace(1, withUrl("b2"));
    list.deleteRow(2);
    list.append(withUrl("d"));
    // Sees the list between the two rounds of changes: a2, b2 and the newly appended d.
    auto second = list.snapshot();
    list.deleteRows({ 0, 1 });
    list.clear();
    list.append(withUrl("e"));

    ASSERT_EQ(first.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(first[i].item.url(), std::string(1, static_cast<char>('a' + i)));
        EXPECT_EQ(first[i].id, ids[i]);
    }
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].item.url(), "a2");
    EXPECT_EQ(second[1].item.url(), "b2");
    // The replaced row kept its id, so both snapshots name it alike although their texts differ.
    EXPECT_EQ(second[1].id, ids[1]);
    EXPECT_EQ(second[2].item.url(), "d");
    // Unlike the index operator used above, at is tested for its range check: three items end at
    // index 2.
    EXPECT_THROW(second.at(3), std::out_of_range);
    EXPECT_EQ(urls(list), (std::vector<std::string> { "e" }));
}

TEST(UrlItemList, deleting_most_items_gives_their_storage_back)
{
    UrlItemList list;
    UrlItem item = withUrl("http://h.example/");
    // Long values make the text the larger part of the storage, so that deleting items shows in
    // storageBytes.
    item.values[0] = std::string(200, 'v');
    for (int i = 0; i < 20000; ++i) {
        item.keys[0] = std::to_string(i);
        list.append(item);
    }
    const size_t full = list.storageBytes();
    // Held across the deletion, so storage must shrink without taking away text the snapshot still
    // reads.
    auto snapshot = list.snapshot();
    std::vector<size_t> rows;
    // Drops 18000 of the 20000 items and keeps every tenth one.
    for (size_t i = 0; i < 20000; ++i)
        if (i % 10 != 0)
            rows.push_back(i);
    list.deleteRows(rows);

    // A tenth of the items remains, so a quarter of the old size leaves room for unused space and
    // bookkeeping.
    EXPECT_LT(list.storageBytes(), full / 4);
    ASSERT_EQ(list.size(), 2000u);
    // The order is kept, so row 3 must hold the item that was appended as number 30.
    for (size_t row = 0; row < list.size(); ++row)
        ASSERT_EQ(list[row].key(0), std::to_string(row * 10));
    ASSERT_EQ(snapshot.size(), 20000u); // the run still reads every item it was given
    for (size_t i = 0; i < snapshot.size(); ++i) {
        ASSERT_EQ(snapshot[i].item.key(0), std::to_string(i));
        ASSERT_EQ(snapshot[i].item.value(0), item.values[0]);
    }
}

// The list against a plain vector under random appends, edits, deletions and snapshots, with
// items large enough that deleted and replaced ones are compacted away many times over.
TEST(UrlItemList, random_changes_match_a_plain_list_and_leave_every_snapshot_as_taken)
{
    // A fixed seed makes a failure repeatable with the same standard library; the distributions
    // may give other numbers in another one.
    std::mt19937 random(20240611);
    // Gives 0 to n - 1. n must not be 0, since n - 1 would wrap round to the largest size_t; hence
    // the tests for an empty list and the + 1 in the calls below.
    auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    auto randomText = [&] {
        switch (below(4)) {
        case 0:
            return std::string();
        case 1:
            return std::string(below(4000), static_cast<char>('a' + below(26)));
        default:
            return std::to_string(random());
        }
    };
    auto randomItem = [&] {
        UrlItem item;
        item.status = static_cast<ItemStatus>(below(3));
        for (int i = 0; i < ItemFieldCount; ++i)
            if (below(3) == 0)
                item.field(i) = randomText();
        return item;
    };

    // items and ids are the plain model. Every step makes the same change to them as to the list,
    // and position i in both stands for row i.
    UrlItemList list;
    std::vector<UrlItem> items;
    std::vector<ItemId> ids;
    struct Taken {
        UrlItemSnapshot snapshot;
        std::vector<UrlItem> items;
        std::vector<ItemId> ids;
    };
    std::vector<Taken> taken;
    // Reads the ids of the last count rows, so it must run after the append and before anything
    // else changes the list.
    auto takeNewIds = [&](size_t count) {
        for (size_t row = list.size() - count; row < list.size(); ++row)
            ids.push_back(list.idAt(row));
    };
    // An ASSERT leaves only this lambda, so the callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // the test as well.
    auto check = [&] {
        ASSERT_EQ(list.size(), items.size());
        for (size_t row = 0; row < list.size(); ++row) {
            ASSERT_EQ(list.copyItem(row), items[row]) << row;
            ASSERT_EQ(list.idAt(row), ids[row]) << row;
            ASSERT_EQ(list.rowOf(ids[row]), row);
        }
        // New ids are larger than earlier ones and deletions keep the order, so ids rise with the
        // row.
        ASSERT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        for (const auto& t : taken) {
            ASSERT_EQ(t.snapshot.size(), t.items.size());
            for (size_t i = 0; i < t.items.size(); ++i) {
                ASSERT_EQ(t.snapshot[i].id, t.ids[i]);
                for (int f = 0; f < ItemFieldCount; ++f)
                    ASSERT_EQ(t.snapshot[i].item.field(f), t.items[i].field(f));
            }
        }
    };

    int shrinks = 0;
    for (int step = 0; step < 3000; ++step) {
        // Read before the change, to be compared with the size after it.
        const size_t storageBefore = list.storageBytes();
        bool cleared = false;
        switch (below(12)) {
        case 0:
        case 1:
        case 2: {
            UrlItem item = randomItem();
            list.append(item);
            items.push_back(item);
            takeNewIds(1);
            break;
        }
        case 3:
        case 4: {
            // Holds 0 to 7 items, so empty batches are tried too.
            std::vector<UrlItem> batch(below(8));
            for (auto& item : batch)
                item = randomItem();
            // The vector and the list overload of append must have the same effect.
            if (below(2) == 0)
                list.append(batch);
            else
                list.append(test::listOf(batch));
            items.insert(items.end(), batch.begin(), batch.end());
            takeNewIds(batch.size());
            break;
        }
        case 5:
        case 6:
            if (!items.empty()) {
                size_t row = below(items.size());
                int field = static_cast<int>(below(ItemFieldCount));
                std::string text = randomText();
                list.setField(row, field, text);
                items[row].field(field) = text;
            }
            break;
        case 7:
            if (!items.empty()) {
                size_t row = below(items.size());
                UrlItem item = randomItem();
                list.replace(row, item);
                items[row] = item;
            }
            break;
        case 8: {
            // Goes up to size + 1, so rows past the end occur, and an empty list can be tried as
            // well.
            size_t row = below(items.size() + 2);
            list.deleteRow(row);
            if (row < items.size()) {
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(row));
                ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(row));
            }
            break;
        }
        case 9: {
            // Picks up to a quarter as many rows as there are items. A row may repeat or equal the
            // size, which deleteRows must ignore.
            std::vector<size_t> rows(below(items.size() / 4 + 1));
            for (auto& row : rows)
                row = below(items.size() + 1);
            list.deleteRows(rows);
            std::sort(rows.begin(), rows.end());
            // Erasing from the highest row down keeps the lower indexes valid. Equal rows are
            // neighbours after sorting: for 1, 4, 4 the first 4 is erased, the second skipped,
            // then 1 is erased.
            for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
                if (*row >= items.size() || (row != rows.rbegin() && *row == *(row - 1)))
                    continue;
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(*row));
                ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(*row));
            }
            break;
        }
        case 10:
            if (!items.empty()) {
                size_t row = below(items.size());
                auto status = static_cast<ItemStatus>(below(3));
                // The id is in the list, so the result is true even when the status was already
                // the same.
                EXPECT_TRUE(list.setStatusById(ids[row], status));
                items[row].status = status;
            }
            break;
        default:
            // One step in 12 comes here and one in 40 of those clears the list, about six times in
            // 3000 steps. Otherwise the list would seldom grow large enough.
            if (below(40) == 0) {
                list.clear();
                items.clear();
                ids.clear();
                cleared = true;
            } else {
                // Keeps the three latest snapshots; dropping the oldest lets the test also cover
                // the release of one.
                if (taken.size() == 3)
                    taken.erase(taken.begin());
                taken.push_back({ list.snapshot(), items, ids });
                for (auto& item : taken.back().items)
                    item.status = ItemStatus::New;
            }
        }
        // A drop after clear is expected anyway, so only drops in other steps count as compaction.
        if (!cleared && list.storageBytes() < storageBefore)
            ++shrinks;
        // The check reads the whole list and all held snapshots, so it runs at every fiftieth step
        // and once after the loop.
        if (step % 50 == 0) {
            ASSERT_NO_FATAL_FAILURE(check()) << "step " << step;
        }
    }
    ASSERT_NO_FATAL_FAILURE(check());
    EXPECT_GT(shrinks, 0); // storage was compacted, with snapshots holding the old blocks
}
