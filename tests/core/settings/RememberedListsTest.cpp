#include "core/settings/RememberedLists.h"

#include "core/common/Error.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace pollinet;
using pollinet::test::permissionsOf;
using pollinet::test::readFile;
using pollinet::test::TempDir;
using pollinet::test::writeFile;

namespace {

class RememberedListsTest : public ::testing::Test {
protected:
    std::string keyFile() const { return keys.file("data/Kelpmar/Pollinet/lists.key"); }

    TempDir keys;
    TempDir folder;
    RememberedEditorLists lists { folder.path(), ListProtection(keyFile()) };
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
    EXPECT_EQ(permissionsOf(std::filesystem::path(keyFile()).parent_path()), 0700u);
    EXPECT_EQ(lists.load(RememberedProxyList), proxies);
}

TEST_F(RememberedListsTest, protected_text_is_utf8_with_mark_and_crlf)
{
    ListProtection protection(keyFile());
    lists.save(RememberedCookieList, { "a=1", "b=2" });
    EXPECT_EQ(protection.unprotect(readFile(folder.file("cookielist.txt"))),
        "\xEF\xBB\xBF"
        "a=1\r\nb=2\r\n");
}

TEST_F(RememberedListsTest, plain_text_placed_there_is_read_and_protected_at_next_save)
{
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
        lists.save(RememberedCustomHeaders, *lists.load(RememberedCustomHeaders));
        EXPECT_TRUE(ListProtection(keyFile()).unprotect(readFile(path)).has_value());
        EXPECT_EQ(permissionsOf(path), 0600u);
        EXPECT_EQ(lists.load(RememberedCustomHeaders), c.lines);
    }
}

TEST_F(RememberedListsTest, another_accounts_key_cannot_open_the_list)
{
    lists.save(RememberedProxyList, proxies);
    TempDir otherKeys;
    RememberedEditorLists other(folder.path(), ListProtection(otherKeys.file("lists.key")));
    auto seen = other.load(RememberedProxyList);
    ASSERT_TRUE(seen.has_value());
    EXPECT_NE(*seen, proxies);
    for (const auto& line : *seen)
        EXPECT_EQ(line.find("s3cret-pass"), std::string::npos);
}

TEST_F(RememberedListsTest, damaged_file_is_not_trusted)
{
    lists.save(RememberedProxyList, proxies);
    std::string path = folder.file("proxylist.txt");
    std::string bytes = readFile(path);
    bytes[bytes.size() / 2] ^= 1;
    writeFile(path, bytes);
    auto seen = lists.load(RememberedProxyList);
    ASSERT_TRUE(seen.has_value());
    EXPECT_NE(*seen, proxies);
}

TEST_F(RememberedListsTest, key_open_to_other_accounts_is_refused)
{
    lists.save(RememberedProxyList, proxies);
    ::chmod(keyFile().c_str(), 0644);
    EXPECT_THROW(lists.save(RememberedProxyList, proxies), Error);
    EXPECT_NE(lists.load(RememberedProxyList), proxies);
}

TEST_F(RememberedListsTest, missing_file_is_not_loaded)
{
    EXPECT_EQ(lists.load(RememberedCookieList), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(keyFile()));
}

TEST_F(RememberedListsTest, empty_editor_is_saved_and_loads_empty)
{
    lists.save(RememberedCookieList, {});
    EXPECT_EQ(lists.load(RememberedCookieList), std::vector<std::string> {});
}

TEST(deleteSettingsFiles, removes_the_five_files_and_skips_missing_ones)
{
    TempDir folder;
    for (const char* name : { "settings.ini", "proxylist.txt", "urllist.csv", "other.txt" })
        writeFile(folder.file(name), "x");
    deleteSettingsFiles(folder.path());
    for (const char* name :
        { "settings.ini", "cookielist.txt", "proxylist.txt", "customheaders.txt", "urllist.csv" })
        EXPECT_FALSE(std::filesystem::exists(folder.file(name))) << name;
    EXPECT_TRUE(std::filesystem::exists(folder.file("other.txt")));
}
