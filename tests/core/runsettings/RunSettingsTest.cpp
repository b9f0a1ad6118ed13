#include "core/runsettings/RunSettings.h"

#include "core/runsettings/SettingKeys.h"
#include "core/settings/AgentList.h"
#include "support/SettingsFileTest.h"

#include <gtest/gtest.h>

using namespace pollinet;

namespace {

class RunSettingsTest : public pollinet::test::SettingsFileTest { };

} // namespace

TEST_F(RunSettingsTest, blank_result_boxes_start_from_the_documents_folder)
{
    // The folder is stored as two spaces and the file has no key at all, so a blank value and a
    // missing one must both fall back.
    SettingsStore settings = storeWith("ResultDir=  \r\n");
    EXPECT_EQ(startupResultDir(settings, "/home/u/Documents"), "/home/u/Documents");
    EXPECT_EQ(startupResultFile(settings, "/home/u/Documents"), "/home/u/Documents/output.txt");
    settings.writeText(keys::ResultDir, "/data/out");
    settings.writeText(keys::ResultFile, "/data/all.txt");
    EXPECT_EQ(startupResultDir(settings, "/home/u/Documents"), "/data/out");
    EXPECT_EQ(startupResultFile(settings, "/home/u/Documents"), "/data/all.txt");
}

TEST_F(RunSettingsTest, numbers_are_clamped_to_their_ranges_and_an_empty_agent_is_the_default)
{
    struct Case {
        const char* lines;
        long connectMs, responseMs, delayMs;
        int maxResponseMb;
        std::string agent;
    } cases[] = {
        { "", 10000, 10000, 100, 256, AgentList[1] },
        // A time-out holding no integer, as a spin box's text may, is the default.
        { "ConnectionTimeout=abc\r\nResponseTimeout=\r\nDelay=x\r\n", 10000, 10000, 100, 256,
            AgentList[1] },
        { "ConnectionTimeout=0\r\nResponseTimeout=-5\r\nDelay=-1\r\n", 1, 1, 0, 256, AgentList[1] },
        { "ConnectionTimeout=2147483647\r\nDelay=1000000000\r\nMaxResponseMB=2000000\r\n",
            999999999, 10000, 999999999, 999999, AgentList[1] },
        { "MaxResponseMB=0\r\nAgent=probe/1.0\r\n", 10000, 10000, 100, 0, "probe/1.0" },
        { "MaxResponseMB=-3\r\nAgent=\r\n", 10000, 10000, 100, 256, AgentList[1] },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        RunOptions options = runOptionsFrom(storeWith(c.lines));
        EXPECT_EQ(options.request.connectTimeout.count(), c.connectMs);
        EXPECT_EQ(options.request.responseTimeout.count(), c.responseMs);
        EXPECT_EQ(options.delayMs, c.delayMs);
        EXPECT_EQ(options.request.maxResponseMegabytes, c.maxResponseMb);
        EXPECT_EQ(options.request.userAgent, c.agent);
    }
}

TEST_F(RunSettingsTest, switches_and_the_action_row_come_from_their_keys)
{
    // The stored action is the text ResultFile, which has to map to AppendToFile.
    SettingsStore settings = storeWith("ShowErrors=OFF\r\nFollowRedirects=OFF\r\n"
                                       "ConvertResultsToUTF8=ON\r\nAction=ResultFile\r\n"
                                       "ResultFileIncludeParameters=ON\r\n");
    LiveSwitches switches;
    loadLiveSwitches(settings, switches);
    EXPECT_FALSE(switches.showErrors);
    EXPECT_FALSE(switches.transport.followRedirects);
    EXPECT_TRUE(switches.transport.convertToUtf8);
    OutputChoice choice = outputChoiceFrom(settings, "/home/u/Documents");
    EXPECT_EQ(choice.action, OutputAction::AppendToFile);
    // No ResultFile path is stored, so the choice uses the same default as startupResultFile.
    EXPECT_EQ(choice.resultFile, "/home/u/Documents/output.txt");
    EXPECT_TRUE(choice.fileIncludeParameters);
    EXPECT_FALSE(choice.dirIncludeParameters);
}
