/*
 * Loads settings text into a SettingsStore and compares the complete list of warnings that
 * settingsWarnings returns, wording and order included. One test gives values outside the accepted
 * words, the other values that must pass without a warning.
 */
#include "cli/SettingsCheck.h"

#include "support/SettingsFileTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pollinet;
using namespace pollinet::cli;

namespace {

class SettingsCheck : public pollinet::test::SettingsFileTest { };

// Builds one expected sentence: warning("OpenSSL=2", "1, 3", "1") gives "the settings file's
// OpenSSL=2 is none of 1, 3; 1 applies".
std::string warning(const std::string& setting, const std::string& words, const char* applies)
{
    return "the settings file's " + setting + " is none of " + words + "; " + applies + " applies";
}

} // namespace

TEST_F(SettingsCheck, names_every_choice_and_switch_a_run_reads_choices_first)
{
    // Several values are near misses, as the match is exact: "off" and "On" fail by case, "ONN" by
    // one letter, and "OFF " by its closing blank, which the store must therefore keep.
    SettingsStore settings = storeWith("Method=PUT\r\nOpenSSL=2\r\nProxyType=FTP\r\n"
                                       "XPathType=Text\r\nAction=Print\r\nShowErrors=off\r\n"
                                       "FollowRedirects=no\r\nConvertResultsToUTF8=1\r\n"
                                       "ReuseConnections=yes\r\nMultiThreaded=On\r\n"
                                       "ClassicMultiThreads=true\r\nRegExCaseSensitive=0\r\n"
                                       "RegExIncludeURL=x\r\nXPathIncludeURL=\t\r\n"
                                       "ResultDirIncludeParameters=ONN\r\n"
                                       "ResultFileIncludeParameters=OFF \r\n");
    const std::string onOff = "ON, OFF";
    // The last argument is the value that takes effect instead, and it differs between switches:
    // ON for ShowErrors and FollowRedirects, OFF for the others. The tab in XPathIncludeURL is
    // expected as a backslash and a t, so that it can be seen in the message.
    const std::vector<std::string> expected {
        warning("Method=PUT", "GET, POST, HEAD", "GET"),
        warning("OpenSSL=2", "1, 3", "1"),
        warning("ProxyType=FTP", "HTTP, SOCKS5, SOCKS4A, SOCKS4", "HTTP"),
        warning("XPathType=Text", "TagValue, Tag, Value", "TagValue"),
        warning("Action=Print", "ResultDir, ResultFile, ShowResult, None", "None"),
        warning("ShowErrors=off", onOff, "ON"),
        warning("FollowRedirects=no", onOff, "ON"),
        warning("ConvertResultsToUTF8=1", onOff, "OFF"),
        warning("ReuseConnections=yes", onOff, "OFF"),
        warning("MultiThreaded=On", onOff, "OFF"),
        warning("ClassicMultiThreads=true", onOff, "OFF"),
        warning("RegExCaseSensitive=0", onOff, "OFF"),
        warning("RegExIncludeURL=x", onOff, "OFF"),
        warning("XPathIncludeURL=\\t", onOff, "OFF"),
        warning("ResultDirIncludeParameters=ONN", onOff, "OFF"),
        warning("ResultFileIncludeParameters=OFF ", onOff, "OFF"),
    };
    EXPECT_EQ(settingsWarnings(settings), expected);
}

TEST_F(SettingsCheck, passes_over_known_words_texts_numbers_and_the_window_s_own_switches)
{
    // An unclosed RegEx, a Delay that is no number and an empty Agent are not choices from a list
    // of words, so they bring no warning here. RememberURLList and PrefixWww hold words other than
    // ON and OFF and are passed over too.
    SettingsStore settings = storeWith("Method=POST\r\nOpenSSL=3\r\nShowErrors=OFF\r\n"
                                       "Action=None\r\nRegEx=(\r\nDelay=soon\r\nAgent=\r\n"
                                       "RememberURLList=yes\r\nPrefixWww=1\r\n");
    EXPECT_EQ(settingsWarnings(settings), std::vector<std::string> {});
}
