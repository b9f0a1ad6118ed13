#include "core/settings/SettingsStore.h"

#include "core/runsettings/SettingKeys.h"

#include "core/common/Error.h"
#include "support/NamedPipe.h"
#include "support/SettingsFileTest.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace pollinet;
using pollinet::test::readFile;
using pollinet::test::writeFile;

namespace {

// The empty subclass gives these tests a suite name of their own; the temporary folder dir and
// storeWith come from the base.
class SettingsStoreTest : public pollinet::test::SettingsFileTest { };

} // namespace

TEST(SettingKeys, every_key_name_is_distinct)
{
    std::set<std::string> names(keys::AllNames.begin(), keys::AllNames.end());
    EXPECT_EQ(names.size(), keys::AllNames.size());
    EXPECT_EQ(keys::AllNames.size(), 33u);
}

TEST_F(SettingsStoreTest, empty_document_gives_every_default)
{
    SettingsStore settings = SettingsStore::open(dir.path());
    EXPECT_EQ(settings.fileName(), dir.file("settings.ini"));
    EXPECT_FALSE(std::filesystem::exists(settings.fileName()));
    EXPECT_EQ(settings.readText(keys::Regex), "");
    EXPECT_FALSE(settings.read(keys::RegexCaseSensitive));
    EXPECT_TRUE(settings.read(keys::ShowErrors));
    EXPECT_TRUE(settings.read(keys::FollowRedirects));
    EXPECT_FALSE(settings.read(keys::ConvertToUtf8));
    EXPECT_EQ(settings.read(keys::XPathOutput), XPathOutput::TagAndValue);
    EXPECT_EQ(settings.read(keys::Action), OutputAction::None);
    EXPECT_EQ(settings.read(keys::BackEnd), BackEnd::OpenSslV1);
    EXPECT_EQ(settings.read(keys::Method), HttpMethod::Get);
    EXPECT_EQ(settings.read(keys::ProxyType), ProxyType::Http);
    EXPECT_EQ(settings.read(keys::ConnectionTimeout), 10000);
    EXPECT_EQ(settings.read(keys::ResponseTimeout), 10000);
    EXPECT_EQ(settings.read(keys::Delay), 100);
    EXPECT_EQ(settings.read(keys::ThreadCount), 0);
    EXPECT_EQ(settings.read(keys::MaxResponseMegabytes), 256);
}

TEST_F(SettingsStoreTest, switch_words_are_compared_exactly)
{
    struct Case {
        const char* stored;
        bool defaultOff; // RegExCaseSensitive
        bool defaultOn; // ShowErrors
    } cases[] = {
        { "ON", true, true },
        { "OFF", false, false },
        { "on", false, true },
        { "off", false, true },
        { "On", false, true },
        { " OFF", false, true },
        { "", false, true },
        { "1", false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SettingsStore settings = storeWith(
            std::string("RegExCaseSensitive=") + c.stored + "\r\nShowErrors=" + c.stored + "\r\n");
        EXPECT_EQ(settings.read(keys::RegexCaseSensitive), c.defaultOff);
        EXPECT_EQ(settings.read(keys::ShowErrors), c.defaultOn);
    }
}

TEST_F(SettingsStoreTest, unlisted_words_give_the_default_choice)
{
    struct Case {
        const char* line;
        XPathOutput xpath;
        OutputAction action;
        BackEnd openssl;
        HttpMethod method;
        ProxyType proxy;
    } cases[] = {
        { "XPathType=Tag\r\nAction=ResultFile\r\nOpenSSL=3\r\nMethod=HEAD\r\nProxyType=SOCKS4A",
            XPathOutput::Tag, OutputAction::AppendToFile, BackEnd::OpenSslV3, HttpMethod::Head,
            ProxyType::Socks4A },
        { "XPathType=Value\r\nAction=ShowResult\r\nOpenSSL=1\r\nMethod=POST\r\nProxyType=SOCKS4",
            XPathOutput::Value, OutputAction::ShowResults, BackEnd::OpenSslV1, HttpMethod::Post,
            ProxyType::Socks4 },
        { "XPathType=tagvalue\r\nAction=resultdir\r\nOpenSSL=2\r\nMethod=post\r\nProxyType=SOCKS 5",
            XPathOutput::TagAndValue, OutputAction::None, BackEnd::OpenSslV1, HttpMethod::Get,
            ProxyType::Http },
        { "XPathType=Tag + Value\r\nAction=Save\r\nOpenSSL=v3\r\nMethod=\r\nProxyType=socks5",
            XPathOutput::TagAndValue, OutputAction::None, BackEnd::OpenSslV1, HttpMethod::Get,
            ProxyType::Http },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SettingsStore settings = storeWith(std::string(c.line) + "\r\n");
        EXPECT_EQ(settings.read(keys::XPathOutput), c.xpath);
        EXPECT_EQ(settings.read(keys::Action), c.action);
        EXPECT_EQ(settings.read(keys::BackEnd), c.openssl);
        EXPECT_EQ(settings.read(keys::Method), c.method);
        EXPECT_EQ(settings.read(keys::ProxyType), c.proxy);
    }
}

TEST_F(SettingsStoreTest, integers_that_do_not_read_give_the_default)
{
    struct Case {
        const char* stored;
        int value;
    } cases[] = {
        { "2500", 2500 },
        { "+7", 7 },
        { "-1", -1 },
        { "0", 0 },
        { "", 100 },
        { "12ms", 100 },
        { " 5", 100 },
        { "1.5", 100 },
        { "+-5", 100 },
        { "99999999999", 100 },
    };
    // Delay defaults to 100, so an expected 100 marks text that was refused. The whole text has to
    // be a number: 12ms is not cut to 12, a leading space is not skipped, and 99999999999, too
    // large for a 32-bit int, is not clamped. A negative number is returned as stored, so reading
    // sets no lower bound.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SettingsStore settings = storeWith(std::string("Delay=") + c.stored + "\r\n");
        EXPECT_EQ(settings.read(keys::Delay), c.value);
    }
}

TEST_F(SettingsStoreTest, every_write_saves_the_whole_file_at_once)
{
    SettingsStore settings = SettingsStore::open(dir.path());
    settings.write(keys::Method, HttpMethod::Post);
    EXPECT_EQ(readFile(settings.fileName()), "\xEF\xBB\xBF[Settings]\r\nMethod=POST\r\n\r\n");
    settings.write(keys::ShowErrors, false);
    settings.write(keys::Delay, 250);
    settings.writeText(keys::ConnectionTimeout, ""); // an emptied spin box
    settings.writeText(keys::Regex, " (\\d+) ");
    settings.write(keys::Action, OutputAction::AppendToFile);
    settings.write(keys::XPathOutput, XPathOutput::Value);
    EXPECT_EQ(readFile(settings.fileName()),
        "\xEF\xBB\xBF[Settings]\r\nMethod=POST\r\nShowErrors=OFF\r\nDelay=250\r\n"
        "ConnectionTimeout=\r\nRegEx= (\\d+) \r\nAction=ResultFile\r\nXPathType=Value\r\n\r\n");

    SettingsStore reopened = SettingsStore::open(dir.path());
    EXPECT_EQ(reopened.read(keys::Method), HttpMethod::Post);
    EXPECT_FALSE(reopened.read(keys::ShowErrors));
    EXPECT_EQ(reopened.read(keys::Delay), 250);
    EXPECT_EQ(reopened.read(keys::ConnectionTimeout), 10000);
    EXPECT_EQ(reopened.readText(keys::Regex), " (\\d+) ");
    EXPECT_EQ(reopened.read(keys::Action), OutputAction::AppendToFile);
}

TEST_F(SettingsStoreTest, other_sections_survive_a_save)
{
    // The text goes below the [Settings] line, so Delay belongs to that section and Keep to a
    // second one.
    SettingsStore settings = storeWith("Delay=1\r\n\r\n[Extra]\r\nKeep=me\r\n\r\n");
    settings.write(keys::Delay, 2);
    // A save rewrites the whole file, so a section that was not carried along would be lost.
    EXPECT_EQ(readFile(settings.fileName()),
        "\xEF\xBB\xBF[Settings]\r\nDelay=2\r\n\r\n[Extra]\r\nKeep=me\r\n\r\n");
}

TEST_F(SettingsStoreTest, invalid_utf8_file_is_deleted_and_every_option_returns_to_default)
{
    writeFile(dir.file("settings.ini"), "[Settings]\r\nShowErrors=OFF\r\nRegEx=caf\xE9\r\n");
    SettingsStore settings = SettingsStore::open(dir.path());
    EXPECT_FALSE(std::filesystem::exists(dir.file("settings.ini")));
    EXPECT_TRUE(settings.read(keys::ShowErrors));
    EXPECT_EQ(settings.readText(keys::Regex), "");
}

// As a file that cannot be read: opening a named pipe to read would wait for ever for a writer.
TEST_F(SettingsStoreTest, a_named_pipe_as_the_settings_file_is_not_waited_on_but_replaced)
{
    pollinet::test::NamedPipe pipe(dir.file("settings.ini"));
    pipe.releaseReaders();
    SettingsStore settings = SettingsStore::open(dir.path());
    EXPECT_FALSE(pipe.stopReleasingReaders());
    EXPECT_FALSE(std::filesystem::exists(dir.file("settings.ini")));
    settings.write(keys::Delay, 2);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("settings.ini")));
}

TEST_F(SettingsStoreTest, failed_save_raises_the_system_message_and_keeps_the_value)
{
    std::filesystem::create_directory(dir.file("settings.ini")); // cannot be read nor replaced
    // Opening does not raise although the path is a directory; the store starts with defaults, and
    // the error comes with the first write.
    SettingsStore settings = SettingsStore::open(dir.path());
    try {
        settings.write(keys::Delay, 42);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), "EFCreateError");
        EXPECT_NE(error.message().find("Is a directory"), std::string::npos);
    }
    // The value is set in memory before the save is tried, so the failure does not undo it. The
    // next save that succeeds writes it too, which is why Delay=42 stands before Method=HEAD
    // below.
    EXPECT_EQ(settings.read(keys::Delay), 42);
    // This removes the empty directory, so that a file can take its name.
    std::filesystem::remove(dir.file("settings.ini"));
    settings.write(keys::Method, HttpMethod::Head);
    EXPECT_EQ(
        readFile(settings.fileName()), "\xEF\xBB\xBF[Settings]\r\nDelay=42\r\nMethod=HEAD\r\n\r\n");
}

TEST_F(SettingsStoreTest, addresses_default_under_the_reserved_example_domain)
{
    SettingsStore settings = SettingsStore::open(dir.path());
    for (const AddressKey& key : { keys::FeedbackHost, keys::HomePage, keys::AcknowledgementsPage,
             keys::UninstallPage, keys::HelpSite }) {
        SCOPED_TRACE(key.name);
        // Without a file, each address is the fallback that its key carries.
        EXPECT_EQ(settings.read(key), key.fallback);
        // Names under .example are reserved for examples, so a default address cannot belong to a
        // real site.
        EXPECT_NE(std::string(key.fallback).find("pollinet.example"), std::string::npos);
    }
    EXPECT_EQ(settings.read(keys::HelpSite), "https://www.pollinet.example/help/");
}

TEST_F(SettingsStoreTest, a_stored_address_replaces_the_default_unless_blank)
{
    const struct {
        const char* stored;
        const char* read;
    } cases[] = {
        { "HelpSite=https://docs.example.org/help/\r\n", "https://docs.example.org/help/" },
        { "HelpSite= https://docs.example.org/help/ \r\n", "https://docs.example.org/help/" },
        { "HelpSite=   \r\n", "https://www.pollinet.example/help/" },
        { "HelpSite=\r\n", "https://www.pollinet.example/help/" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // An address is trimmed when it is read, unlike the expression in RegEx, which keeps its
        // spaces. If nothing is left after trimming, the address counts as not set and the
        // fallback is used.
        EXPECT_EQ(storeWith(c.stored).read(keys::HelpSite), c.read);
    }
}
