#include "core/settings/RememberedLists.h"

#include "core/common/Error.h"
#include "support/NamedPipe.h"
#include "support/SpoiledLists.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace pollinet;
using pollinet::test::ListSpoiling;
using pollinet::test::ListSpoilings;
using pollinet::test::NamedPipe;
using pollinet::test::permissionsOf;
using pollinet::test::readFile;
using pollinet::test::TempDir;
using pollinet::test::writeFile;

namespace {

class RememberedListsTest : public ::testing::Test {
protected:
    // The folders in this path are not created here, so the first save has to make them along with
    // the key.
    std::string keyFile() const { return keys.file("data/Kelpmar/Pollinet/lists.key"); }

    // Both folders must be declared before lists, whose initializer uses their paths; members are
    // initialized in declaration order.
    TempDir keys;
    TempDir folder;
    RememberedEditorLists lists { folder.path(), ListProtection(keyFile()) };
    // The empty line and the non-ASCII host are there to show that neither is lost on the way
    // back.
    const std::vector<std::string> proxies { "10.0.0.1:1080:user:s3cret-pass", "",
        "socks5://h\xC3\xA9:9050" };
};

} // namespace

TEST_F(RememberedListsTest, saved_list_is_unreadable_on_disk_and_loads_back)
{
    lists.save(RememberedProxyList, proxies);
    std::string path = folder.file("proxylist.txt");
    std::string bytes = readFile(path);
    EXPECT_EQ(bytes.find("s3cret-pass"), std::string::npos);
    EXPECT_EQ(bytes.find("10.0.0.1"), std::string::npos);
    EXPECT_EQ(permissionsOf(path), 0600u);
    EXPECT_EQ(permissionsOf(keyFile()), 0600u);
    // The folder holding the key must be closed to other users as well, not just the file.
    EXPECT_EQ(permissionsOf(std::filesystem::path(keyFile()).parent_path()), 0700u);
    EXPECT_EQ(lists.load(RememberedProxyList), proxies);
}

TEST_F(RememberedListsTest, protected_text_is_utf8_with_mark_and_crlf)
{
    // Built before the key file exists; the save below creates it, so this object has to pick the
    // key up afterwards.
    ListProtection protection(keyFile());
    lists.save(RememberedCookieList, { "a=1", "b=2" });
    EXPECT_EQ(protection.unprotect(readFile(folder.file("cookielist.txt"))),
        "\xEF\xBB\xBF"
        "a=1\r\nb=2\r\n");
}

TEST_F(RememberedListsTest, plain_text_placed_there_is_read_and_protected_at_next_save)
{
    // Without a mark, bytes that are valid UTF-8 are taken as such, and others as ANSI: a lone E9
    // becomes C3 A9. The UTF-16 row passes its length of 8 because the text contains NUL bytes,
    // which would otherwise end it early.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        { "UTF-8 with mark", "\xEF\xBB\xBFX-Api-Key=k\xC3\xA9y\r\nDNT=1",
            { "X-Api-Key=k\xC3\xA9y", "DNT=1" } },
        { "UTF-8 without mark", "Referer=http://r/\n", { "Referer=http://r/" } },
        { "ANSI", "Accept-Language=fr-\xE9t\xE9\r\n", { "Accept-Language=fr-\xC3\xA9t\xC3\xA9" } },
        { "UTF-16 LE",
            std::string("\xFF\xFEX\0=\0"
                        "1\0",
                8),
            { "X=1" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder.file("customheaders.txt");
        writeFile(path, c.bytes);
        EXPECT_EQ(lists.load(RememberedCustomHeaders), c.lines);
        // A result of nullopt means nothing was moved aside: readable plain text is simply
        // replaced.
        EXPECT_EQ(lists.save(RememberedCustomHeaders, *lists.load(RememberedCustomHeaders)),
            std::nullopt);
        // A fresh object with the same key file can open the result, so the plain text has been
        // replaced by a protected list.
        EXPECT_NO_THROW(ListProtection(keyFile()).unprotect(readFile(path)));
        EXPECT_EQ(permissionsOf(path), 0600u);
        EXPECT_EQ(lists.load(RememberedCustomHeaders), c.lines);
    }
}

namespace {

// A proxy list saved under a key of its own, then made unreadable one way.
struct SpoiledProxyList {
    // The members are ready before this body runs, so the save creates both the key and the list,
    // and spoiling then works on real files. Separate temporary folders keep one kind of damage
    // from reaching the next case.
    SpoiledProxyList(const ListSpoiling& spoiling, const std::vector<std::string>& lines)
    {
        lists.save(RememberedProxyList, lines);
        spoiling.spoil(path, key);
    }

    TempDir keys;
    TempDir folder;
    std::string key = keys.file("lists.key");
    std::string path = folder.file("proxylist.txt");
    RememberedEditorLists lists { folder.path(), ListProtection(key) };
};

} // namespace

TEST_F(RememberedListsTest, unreadable_protected_list_is_refused_with_its_reason_and_kept)
{
    for (const ListSpoiling& spoiling : ListSpoilings) {
        SCOPED_TRACE(spoiling.name);
        SpoiledProxyList spoiled(spoiling, proxies);
        // Hides the fixture's own lists, which uses another folder and key.
        RememberedEditorLists& lists = spoiled.lists;
        const std::string& key = spoiled.key;
        const std::string& path = spoiled.path;
        // The bytes and the key's presence are recorded after the spoiling, as the state that a
        // failed load must leave alone.
        const std::string bytes = readFile(path);
        bool keyThere = std::filesystem::exists(key);

        try {
            lists.load(RememberedProxyList);
            ADD_FAILURE() << "loaded";
        } catch (const Error& error) {
            EXPECT_EQ(error.kind(), "EProtectionError");
            std::string message = error.message();
            EXPECT_NE(message.find("\"" + path + "\" cannot be read."), std::string::npos)
                << message;
            EXPECT_NE(message.find(spoiling.reason), std::string::npos) << message;
            // The error text may reach the user, so it must not repeat any of the list's content.
            EXPECT_EQ(message.find("s3cret-pass"), std::string::npos);
        }
        EXPECT_EQ(readFile(path), bytes);
        EXPECT_EQ(std::filesystem::exists(key), keyThere); // loading never makes a key
    }
}

TEST_F(RememberedListsTest, saving_over_an_unreadable_list_moves_it_aside_first)
{
    for (const ListSpoiling& spoiling : ListSpoilings) {
        SCOPED_TRACE(spoiling.name);
        SpoiledProxyList spoiled(spoiling, proxies);
        RememberedEditorLists& lists = spoiled.lists;
        const std::string& key = spoiled.key;
        const std::string& path = spoiled.path;
        const std::string bytes = readFile(path);
        const std::vector<std::string> typed { "10.0.0.7:3128" };

        // When the key itself cannot be used, the new list could not be protected either. The save
        // must fail before anything is moved, leaving the old file under its own name.
        if (!spoiling.keyUsable) {
            EXPECT_THROW(lists.save(RememberedProxyList, typed), Error);
            EXPECT_EQ(readFile(path), bytes);
            EXPECT_FALSE(std::filesystem::exists(path + ".unreadable"));
            continue;
        }
        // The returned path tells the caller where the old file went.
        EXPECT_EQ(lists.save(RememberedProxyList, typed), path + ".unreadable");
        EXPECT_EQ(readFile(path + ".unreadable"), bytes);
        EXPECT_EQ(lists.load(RememberedProxyList), typed);
        // The list is readable now: later saves replace it.
        EXPECT_EQ(lists.save(RememberedProxyList, proxies), std::nullopt);
        EXPECT_EQ(lists.load(RememberedProxyList), proxies);
        // Another unreadable list finds the first name taken.
        spoiling.spoil(path, key);
        std::string second = readFile(path);
        // An earlier copy is never overwritten: a taken name gets a number, starting at -2.
        EXPECT_EQ(lists.save(RememberedProxyList, typed), path + ".unreadable-2");
        EXPECT_EQ(readFile(path + ".unreadable-2"), second);
        EXPECT_EQ(readFile(path + ".unreadable"), bytes);
    }
}

TEST_F(RememberedListsTest, a_plain_list_beginning_like_no_header_is_text)
{
    // Only the whole header marks a protected list.
    writeFile(folder.file("cookielist.txt"), "PNLPROT=1\r\n");
    EXPECT_EQ(lists.load(RememberedCookieList), std::vector<std::string> { "PNLPROT=1" });
}

TEST_F(RememberedListsTest, missing_file_is_not_loaded)
{
    EXPECT_EQ(lists.load(RememberedCookieList), std::nullopt);
    // A load must not create the key; saving does that.
    EXPECT_FALSE(std::filesystem::exists(keyFile()));
}

TEST_F(RememberedListsTest, a_named_pipe_in_a_list_s_place_is_neither_read_nor_written)
{
    NamedPipe pipe(lists.filePath(RememberedProxyList));
    pipe.releaseReaders(); // a load that opened it would wait for a writer
    try {
        lists.load(RememberedProxyList);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(),
            "Cannot open file \"" + pipe.path() + "\". It is a named pipe, not a regular file");
    }
    EXPECT_FALSE(pipe.stopReleasingReaders());
    pipe.holdReadingEnd();
    EXPECT_THROW(lists.save(RememberedProxyList, proxies), Error);
    EXPECT_EQ(pipe.written(), "");
}

TEST_F(RememberedListsTest, empty_editor_is_saved_and_loads_empty)
{
    lists.save(RememberedCookieList, {});
    // An empty saved list loads as an empty vector, which differs from the nullopt of a missing
    // file.
    EXPECT_EQ(lists.load(RememberedCookieList), std::vector<std::string> {});
}

TEST(deleteSettingsFiles, removes_the_five_files_and_skips_missing_ones)
{
    TempDir folder;
    // Two of the five settings files are left out on purpose, so deletion meets missing ones;
    // other.txt stands for a file that must stay.
    for (const char* name : { "settings.ini", "proxylist.txt", "urllist.csv", "other.txt" })
        writeFile(folder.file(name), "x");
    deleteSettingsFiles(folder.path());
    for (const char* name :
        { "settings.ini", "cookielist.txt", "proxylist.txt", "customheaders.txt", "urllist.csv" })
        EXPECT_FALSE(std::filesystem::exists(folder.file(name))) << name;
    EXPECT_TRUE(std::filesystem::exists(folder.file("other.txt")));
}
