#include "InstalledTree.h"

#include <filesystem>
#include <stdexcept>
#include <string>

using namespace pollinet::test;

namespace fs = std::filesystem;

TEST_F(InstalledTree, every_file_lands_in_its_fhs_place_and_nothing_else)
{
    const std::set<std::string> expected {
        "bin/pollinet",
        "bin/pollinet-run",
        "share/applications/pollinet.desktop",
        "share/bash-completion/completions/pollinet-run",
        "share/doc/pollinet/changelog.gz",
        "share/doc/pollinet/copyright",
        "share/icons/hicolor/scalable/apps/pollinet.svg",
        "share/man/man1/pollinet-run.1.gz",
        "share/man/man1/pollinet.1.gz",
        "share/metainfo/example.pollinet.Pollinet.metainfo.xml",
        "share/pollinet/license.txt",
    };
    // Only files are collected, by their path below the prefix; comparing whole sets catches a
    // missing file as well as an extra one.
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(prefix))
        if (!entry.is_directory())
            found.insert(fs::relative(entry.path(), prefix).string());
    EXPECT_EQ(found, expected);
    // The set holds names only, so the mode is checked apart: all may run the programs, only the
    // owner may change them.
    for (const char* program : { "bin/pollinet", "bin/pollinet-run" })
        EXPECT_EQ(permissionsOf(installed(program)), 0755u) << program;
}

TEST_F(InstalledTree, installed_programs_answer_their_name_and_version)
{
    struct Case {
        const char* program;
        std::string expected;
    } cases[] = {
        { "bin/pollinet", std::string("pollinet (Pollinet) ") + POLLINET_PROJECT_VERSION + "\n" },
        { "bin/pollinet-run",
            std::string("pollinet-run (Pollinet) ") + POLLINET_PROJECT_VERSION + "\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // No display: the window program answers before it would need one.
        auto result = runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
            + shellQuoted(installed(c.program)) + " --version");
        EXPECT_EQ(result.status, 0);
        // Compared in full with the closing newline, so an extra line on standard output fails
        // too.
        EXPECT_EQ(result.out, c.expected);
    }
}

// The runner reports a settings value that is none of its key's words, which shows the settings
// file it read. Every bin folder here is writable: an installed runner still reads the user's
// configuration folder, a copy in a folder of its own the file beside it.
TEST_F(InstalledTree, installed_runner_reads_the_config_folder_and_a_portable_copy_its_own)
{
    // Each settings file holds a different invalid Method, so the value in the report names the
    // file that was read.
    const std::string config = dir.file("config");
    fs::create_directories(config + "/Kelpmar/Pollinet");
    writeFile(config + "/Kelpmar/Pollinet/settings.ini", "[Settings]\r\nMethod=CONFIG\r\n");
    // Must be ignored although it lies beside the installed runner; reading it would report
    // INSTALLED.
    writeFile(installed("bin/settings.ini"), "[Settings]\r\nMethod=INSTALLED\r\n");
    fs::create_directories(dir.file("portable"));
    fs::copy_file(installed("bin/pollinet-run"), dir.file("portable/pollinet-run"));
    writeFile(dir.file("portable/settings.ini"), "[Settings]\r\nMethod=PORTABLE\r\n");
    // An empty list leaves nothing to request, so the report on the settings value is all the
    // output expected.
    writeFile(dir.file("list.csv"), "");
    struct Case {
        std::string runner;
        const char* reads;
    } cases[] = {
        { installed("bin/pollinet-run"), "Method=CONFIG" },
        { dir.file("portable/pollinet-run"), "Method=PORTABLE" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runner);
        // Both runners get the same configuration folder, so the difference between the cases is
        // where the program lies. Standard error is joined in so that the report is found on
        // either stream.
        auto result = runCommand("XDG_CONFIG_HOME=" + shellQuoted(config) + " "
            + shellQuoted(c.runner) + " " + shellQuoted(dir.file("list.csv")) + " 2>&1");
        EXPECT_EQ(result.status, 0) << result.out;
        EXPECT_NE(result.out.find(c.reads), std::string::npos) << result.out;
        // The one '=' belongs to the expected "Method=..." report; a second reported value would
        // bring another.
        EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '='), 1) << result.out;
    }
    // Nor may the runs leave this file behind in the installed bin folder.
    EXPECT_FALSE(fs::exists(installed("bin/chk.tmp")));
}

namespace {

// An X display number no server of this machine has taken.
std::string unusedDisplay()
{
    for (int number = 900; number < 1000; ++number) {
        const std::string n = std::to_string(number);
        if (!fs::exists("/tmp/.X11-unix/X" + n) && !fs::exists("/tmp/.X" + n + "-lock"))
            return ":" + n;
    }
    throw std::runtime_error("every X display from 900 to 999 is taken");
}

} // namespace

// Without a graphical session the window says why it cannot open and exits 1 (not Qt's abort
// with its advice to reinstall), before it takes the instance lock.
TEST_F(InstalledTree, installed_window_without_a_graphical_session_says_so_and_exits_1)
{
    const std::string display = unusedDisplay();
    struct Case {
        std::string environment;
        std::string why;
    } cases[] = {
        { "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM",
            "there is none here (neither DISPLAY nor WAYLAND_DISPLAY is set)" },
        // Named, but no server answers.
        { "-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=" + display,
            "no display could be opened (DISPLAY=" + display + ")" },
        { "-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb",
            "no display could be opened (QT_QPA_PLATFORM=xcb)" },
    };
    const std::string runtime = dir.file("runtime");
    fs::create_directories(runtime);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        auto result = runCommand("env " + c.environment + " XDG_RUNTIME_DIR=" + shellQuoted(runtime)
            + " " + shellQuoted(installed("bin/pollinet")) + " 2>&1");
        EXPECT_EQ(result.status, 1) << result.out;
        EXPECT_NE(result.out.find("pollinet: the window needs a graphical session: " + c.why
                      + ". Start pollinet in a desktop session; pollinet-run runs URL lists "
                        "without one.\n"),
            std::string::npos)
            << result.out;
        EXPECT_EQ(result.out.find("Reinstalling"), std::string::npos) << result.out;
        EXPECT_TRUE(fs::is_empty(runtime)) << "left behind in XDG_RUNTIME_DIR";
    }
}

TEST_F(InstalledTree, desktop_entry_and_appstream_data_validate)
{
    const std::string desktop = installed("share/applications/pollinet.desktop");
    auto entry = runCommand("desktop-file-validate " + shellQuoted(desktop) + " 2>&1");
    EXPECT_EQ(entry.status, 0) << entry.out;
    EXPECT_EQ(entry.out, ""); // not even a hint
    const std::string metainfo = installed("share/metainfo/example.pollinet.Pollinet.metainfo.xml");
    // --no-net keeps the validator from fetching the addresses the metadata names, so the test
    // needs no network.
    auto appstream
        = runCommand("appstreamcli validate --no-net " + shellQuoted(metainfo) + " 2>&1");
    EXPECT_EQ(appstream.status, 0) << appstream.out;
    // Searching the text makes a warning fail the test whatever the exit status says.
    EXPECT_EQ(appstream.out.find("W:"), std::string::npos) << appstream.out;

    const std::string text = readFile(metainfo);
    // The id has to equal the desktop entry's file name, which is what ties the two together.
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">pollinet.desktop</launchable>"),
        std::string::npos);
    EXPECT_NE(text.find(std::string("<release version=\"") + POLLINET_PROJECT_VERSION + "\""),
        std::string::npos)
        << "the newest release of the AppStream data is the project's version";
    auto changelog = runCommand(
        "gzip -dc " + shellQuoted(installed("share/doc/pollinet/changelog.gz")) + " | head -n 1");
    // rfind from position 0 tries only the very start, so it gives 0 when the first line begins
    // with this version and npos otherwise.
    EXPECT_EQ(
        changelog.out.rfind(std::string("pollinet (") + POLLINET_PROJECT_VERSION + ") ", 0), 0u)
        << changelog.out;
}
