#pragma once

#include "core/settings/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace pollinet::test {

// Tests over a settings file of their own, in a temporary folder.
class SettingsFileTest : public ::testing::Test {
protected:
    // A store whose file holds the given "Settings" lines.
    SettingsStore storeWith(const std::string& lines)
    {
        writeFile(dir.file(SettingsFileName), "\xEF\xBB\xBF[Settings]\r\n" + lines);
        return SettingsStore::open(dir.path());
    }

    TempDir dir;
};

} // namespace pollinet::test
