#include "core/common/Error.h"
#include "core/settings/SettingsStore.h"

#include "core/runsettings/SettingKeys.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace pollinet;
using namespace pollinet::test;

TEST(SettingsLoadCopy, reads_the_file_and_keeps_writes_in_memory)
{
    TempDir dir;
    const std::string bytes = "\xEF\xBB\xBF[Settings]\r\nMethod=POST\r\nDelay=7\r\n\r\n";
    writeFile(dir.file("settings.ini"), bytes);
    SettingsStore copy = SettingsStore::loadCopy(dir.file("settings.ini"));
    EXPECT_EQ(copy.read(keys::Method), HttpMethod::Post);
    copy.write(keys::Delay, 0);
    copy.writeText(keys::UserAgent, "X");
    EXPECT_EQ(copy.read(keys::Delay), 0);
    EXPECT_EQ(copy.readText(keys::UserAgent), "X");
    EXPECT_EQ(readFile(dir.file("settings.ini")), bytes);
}

TEST(SettingsLoadCopy, missing_file_gives_defaults_and_a_bad_one_raises_and_stays)
{
    TempDir dir;
    EXPECT_EQ(SettingsStore::loadCopy(dir.file("none.ini")).read(keys::Delay), 100);
    const std::string invalid = "[Settings]\r\nRegEx=\xff\xfe\r\n";
    writeFile(dir.file("bad.ini"), invalid);
    // The bytes FF and FE never occur in UTF-8. Where open deletes such a file and starts with
    // defaults, loadCopy raises and leaves it alone.
    EXPECT_THROW(SettingsStore::loadCopy(dir.file("bad.ini")), Error);
    EXPECT_EQ(readFile(dir.file("bad.ini")), invalid);
}
