#include "core/common/FileSystem.h"
#include "core/services/ProgramFolders.h"
#include "core/services/VersionInfo.h"

#include <gtest/gtest.h>

using namespace pollinet;

// Built side by side, as installed: in the build tree each is a copy in a folder of its own, so
// both keep their settings in that one folder, and what is set in the window reaches the runner.
TEST(BuildTree, the_window_and_the_runner_are_built_into_one_folder_and_keep_one_settings_folder)
{
    const std::string window = POLLINET_WINDOW;
    const std::string runner = POLLINET_RUNNER;
    EXPECT_EQ(parentDirectory(window), parentDirectory(runner));
    EXPECT_EQ(settingsFolderOf(window, readVersionStrings(window)),
        settingsFolderOf(runner, readVersionStrings(runner)));
}
