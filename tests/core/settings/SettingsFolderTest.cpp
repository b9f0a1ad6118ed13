#include "core/settings/SettingsFolder.h"

#include "core/runsettings/RunSettings.h"
#include "core/runsettings/SettingKeys.h"
#include "core/settings/SettingsStore.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace pollinet;
using pollinet::test::readFile;
using pollinet::test::TempDir;
using pollinet::test::writeFile;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // A null value unsets the variable, so a test can also cover its absence. The name pointer is
    // kept, not copied, and must outlive the object, as a string literal does.
    ScopedEnv(const char* name, const char* value)
        : name_(name)
    {
        // The pointer from getenv may become invalid once setenv or unsetenv runs, so the old
        // value is copied into a string first.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        // No old value means that the variable was absent, which is not the same as set to empty,
        // so it is removed again.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(SettingsFolder, writable_program_folder_is_used)
{
    TempDir program, config;
    // The result ends in a slash, so a file name can be appended to it directly.
    EXPECT_EQ(chooseSettingsFolder(program.path(), config.path(), "Kelpmar", "Pollinet"),
        program.path() + "/");
    // Trying the program folder leaves no chk.tmp behind, and the configuration base stays
    // untouched when it is not needed.
    EXPECT_FALSE(std::filesystem::exists(program.file("chk.tmp")));
    EXPECT_FALSE(std::filesystem::exists(config.file("Kelpmar")));
}

TEST(SettingsFolder, unwritable_program_folder_falls_back_to_the_config_folder)
{
    TempDir program, config;
    struct Case {
        const char* name;
        std::string folder;
    };
    std::vector<Case> cases {
        { "leftover chk.tmp", program.path() },
        { "missing folder", program.file("missing") },
        { "system folder", "/proc" },
    };
    // A chk.tmp that is already there is enough for a folder to count as unwritable, even though
    // this folder accepts new files.
    writeFile(program.file("chk.tmp"), "");
    if (::geteuid() != 0) { // permissions do not bind root
        // Mode 0555 lets the folder be listed and entered but lets no file be created in it.
        std::filesystem::create_directory(program.file("readonly"));
        ::chmod(program.file("readonly").c_str(), 0555);
        cases.push_back({ "read-only folder", program.file("readonly") });
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case has a base of its own that does not exist yet, so the directory check below
        // shows that the call creates the whole chain of folders itself.
        std::string base = config.file(c.name);
        EXPECT_EQ(chooseSettingsFolder(c.folder, base, "Kelpmar", "Pollinet"),
            base + "/Kelpmar/Pollinet/");
        EXPECT_TRUE(std::filesystem::is_directory(base + "/Kelpmar/Pollinet"));
    }
}

// Program folders under one root: an installation keeps its settings in the user's configuration
// folder even though its bin folder is writable here; a copy in a folder of its own keeps them
// beside itself.
TEST(SettingsFolder, installed_program_uses_the_config_folder_and_a_portable_copy_its_own)
{
    TempDir root, config;
    namespace fs = std::filesystem;
    fs::create_directories(root.file("usr/bin"));
    fs::create_directories(root.file("usr/share/pollinet"));
    fs::create_directories(root.file("home/.local/bin"));
    fs::create_directories(root.file("home/.local/share/pollinet"));
    fs::create_directories(root.file("portable/Pollinet"));
    fs::create_directories(root.file("tools/bin"));
    fs::create_directories(root.file("tools/share/other"));
    fs::create_directories(root.file("opt/lib"));
    fs::create_directories(root.file("opt/share/pollinet"));
    fs::create_directories(root.file("odd/bin"));
    fs::create_directories(root.file("odd/share"));
    writeFile(root.file("odd/share/pollinet"), "");
    struct Case {
        const char* folder;
        bool installed;
    } cases[] = {
        { "usr/bin", true }, { "usr/bin/", true }, { "home/.local/bin", true },
        { "portable/Pollinet", false }, { "tools/bin", false }, // no share/pollinet beside it
        { "opt/lib", false }, // share/pollinet beside it, but not a bin folder
        { "odd/bin", false }, // share/pollinet is a file
    };
    int configs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        std::string program = root.file(c.folder);
        std::string base = config.file(std::to_string(++configs));
        EXPECT_EQ(isInstalledProgramFolder(program), c.installed);
        std::string folder = chooseSettingsFolder(program, base, "Kelpmar", "Pollinet");
        SettingsStore settings = SettingsStore::open(folder);
        settings.writeText(keys::Regex, "[0-9]+");
        std::string programFolder = program.back() == '/' ? program : program + "/";
        EXPECT_EQ(folder, c.installed ? base + "/Kelpmar/Pollinet/" : programFolder);
        EXPECT_EQ(fs::exists(programFolder + "settings.ini"), !c.installed);
        EXPECT_EQ(fs::exists(base + "/Kelpmar/Pollinet/settings.ini"), c.installed);
        EXPECT_FALSE(fs::exists(programFolder + "chk.tmp"));
    }
}

TEST(SettingsFolder, first_start_in_a_read_only_program_folder_writes_settings_there)
{
    TempDir program, config;
    // The leftover chk.tmp takes the place of missing write permission, so the test also works for
    // root.
    writeFile(program.file("chk.tmp"), "");
    std::string folder = chooseSettingsFolder(program.path(), config.path(), "Kelpmar", "Pollinet");
    SettingsStore settings = SettingsStore::open(folder);
    // In a new store both startup values come from the documents folder passed in: the folder
    // itself, and output.txt inside it. The file lists them in the order they are written here.
    settings.writeText(keys::ResultDir, startupResultDir(settings, "/home/u/Documents"));
    settings.writeText(keys::ResultFile, startupResultFile(settings, "/home/u/Documents"));
    EXPECT_EQ(readFile(config.file("Kelpmar/Pollinet/settings.ini")),
        "\xEF\xBB\xBF[Settings]\r\nResultDir=/home/u/Documents\r\n"
        "ResultFile=/home/u/Documents/output.txt\r\n\r\n");
}

TEST(SettingsFolder, xdg_variables_are_used_only_when_absolute)
{
    ScopedEnv home("HOME", "/home/someone");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/custom/config");
        ScopedEnv data("XDG_DATA_HOME", "/custom/data");
        EXPECT_EQ(userConfigHome(), "/custom/config");
        EXPECT_EQ(userDataHome(), "/custom/data");
    }
    {
        // A relative path and an unset variable are treated alike: both give the standard folder
        // under HOME.
        ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(userConfigHome(), "/home/someone/.config");
        EXPECT_EQ(userDataHome(), "/home/someone/.local/share");
    }
}

TEST(SettingsFolder, the_documents_folder_is_the_one_the_desktop_names)
{
    TempDir config;
    ScopedEnv home("HOME", "/home/someone");
    // The lookup then reads the user-dirs.dirs of this test and not that of the person running it.
    // setenv copies the value, so the pointer is needed for this statement only.
    ScopedEnv configHome("XDG_CONFIG_HOME", config.path().c_str());
    struct Case {
        const char* name;
        std::optional<std::string> userDirs; // user-dirs.dirs, when there is one
        std::string folder;
    } cases[] = {
        { "no user-dirs.dirs", std::nullopt, "/home/someone/Documents" },
        { "under home",
            "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
            "/home/someone/Dokumente" },
        { "absolute", "XDG_DOCUMENTS_DIR=\"/data/papers\"\n", "/data/papers" },
        { "relative, so unusable", "XDG_DOCUMENTS_DIR=\"papers\"\n", "/home/someone/Documents" },
        { "no documents entry", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/someone/Documents" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the file of the case before is cleared first. Removing a
        // file that is not there is no error, as the first case needs.
        std::filesystem::remove(config.file("user-dirs.dirs"));
        if (c.userDirs)
            writeFile(config.file("user-dirs.dirs"), *c.userDirs);
        // With HOME at /home/someone, $HOME/Dokumente reads as /home/someone/Dokumente. A missing
        // file, a missing entry and a relative path all lead to Documents under HOME.
        EXPECT_EQ(userDocumentsFolder(), c.folder);
    }
}
