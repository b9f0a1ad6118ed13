#include "InstalledTree.h"

#include <regex>

using namespace pollinet::test;

namespace {

// Every "--flag" the roff text names (help2man writes each '-' as "\-").
std::set<std::string> pageFlags(const std::string& page)
{
    std::set<std::string> flags;
    static const std::regex flag(R"(\\-\\-[a-z0-9]+(\\-[a-z0-9]+)*)");
    for (std::sregex_iterator it(page.begin(), page.end(), flag), end; it != end; ++it)
        flags.insert(std::regex_replace(it->str(), std::regex(R"(\\-)"), "-"));
    return flags;
}

} // namespace

TEST_F(InstalledTree, runner_page_documents_every_flag_exit_status_files_and_examples)
{
    const std::string help = runCommand(shellQuoted(installed("bin/pollinet-run")) + " --help").out;
    const std::string page
        = runCommand("gzip -dc " + shellQuoted(installed("share/man/man1/pollinet-run.1.gz"))).out;
    std::set<std::string> documented = helpFlags(help);
    ASSERT_GT(documented.size(), 1u);
    std::set<std::string> merge = mergeFlags(help);
    ASSERT_FALSE(merge.empty());
    documented.insert(merge.begin(), merge.end());
    // Every flag of --help is on the page, and the page names no flag that --help does not (an
    // example or a file entry of data/pollinet-run.h2m that outlived its flag).
    EXPECT_EQ(pageFlags(page), documented);
    for (const char* section : { ".SH SYNOPSIS", ".SH OPTIONS", ".SS \"Exit status:\"",
             ".SH ENVIRONMENT", ".SH FILES", ".SH EXAMPLES", ".SH \"SEE ALSO\"" })
        EXPECT_NE(page.find(section), std::string::npos) << section;
    EXPECT_NE(
        page.find(std::string("\"Pollinet ") + POLLINET_PROJECT_VERSION + "\""), std::string::npos);
}

TEST_F(InstalledTree, window_page_documents_its_flags_and_files)
{
    const std::string page
        = runCommand("gzip -dc " + shellQuoted(installed("share/man/man1/pollinet.1.gz"))).out;
    EXPECT_EQ(pageFlags(page), (std::set<std::string> { "--help", "--version" }));
    for (const char* text : { ".SH FILES", "settings.ini", ".BR pollinet\\-run (1)" })
        EXPECT_NE(page.find(text), std::string::npos) << text;
}
