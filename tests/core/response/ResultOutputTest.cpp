#include "core/response/ResultOutput.h"

#include "core/common/Error.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace pollinet;
using pollinet::test::exitStatusUnderFileSizeLimit;
using pollinet::test::readFile;
using pollinet::test::TempDir;
using pollinet::test::writeFile;

namespace {

// Holds one resultToShow call as copies, because the host is only lent references.
struct ResultsWindow {
    std::string text, urlLabel, proxyLabel;
};

// Takes the place of the user interface and keeps the calls in order. Nothing empties the vectors,
// so counts add up over all the steps run in one test.
class RecordingHost : public OutputEvents {
public:
    void resultToShow(const std::string& text, const std::string& urlLabel,
        const std::string& proxyLabel) override
    {
        windows.push_back({ text, urlLabel, proxyLabel });
    }
    void errorToShow(const std::string& message) override { errorBoxes.push_back(message); }

    std::vector<ResultsWindow> windows;
    std::vector<std::string> errorBoxes;
};

// Lists bare names, files and directories alike, without descending. The sort is needed because
// directory_iterator promises no order. A missing directory makes the iterator throw.
std::vector<std::string> entriesOf(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest builds a new fixture object for each test, so no files or recorded calls carry over
// from one test to the next.
class ResultOutputTest : public ::testing::Test {
protected:
    // Only names the results folder and does not create it, which lets a test check that the save
    // makes it.
    OutputChoice directoryChoice(bool includeParameters = false) const
    {
        OutputChoice choice;
        choice.action = OutputAction::SaveToDirectory;
        choice.resultDir = dir.file("results");
        choice.dirIncludeParameters = includeParameters;
        return choice;
    }
    // The file lies in a subfolder "out" that is not created here either, so a plain append also
    // has to make the directory.
    OutputChoice fileChoice(bool includeParameters = false) const
    {
        OutputChoice choice;
        choice.action = OutputAction::AppendToFile;
        choice.resultFile = dir.file("out/all.txt");
        choice.fileIncludeParameters = includeParameters;
        return choice;
    }
    static OutputResult result(std::string text, std::string parameters = "")
    {
        return { std::move(text), "http://127.0.0.1/x", std::move(parameters), "Proxy: None" };
    }

    TempDir dir;
    RecordingHost host;
};

} // namespace

TEST_F(ResultOutputTest, none_writes_nothing_and_opens_nothing)
{
    OutputChoice choice = directoryChoice();
    choice.action = OutputAction::None;
    // Both targets are filled in, so the action alone decides that neither is touched.
    choice.resultFile = dir.file("all.txt");
    EXPECT_FALSE(runOutputStep(choice, result("body"), true, host));
    EXPECT_TRUE(entriesOf(dir.path()).empty());
    EXPECT_TRUE(host.windows.empty());
    EXPECT_TRUE(host.errorBoxes.empty());
}

TEST_F(ResultOutputTest, three_results_into_a_missing_directory_get_numbered_names)
{
    OutputChoice choice = directoryChoice();
    for (const char* text : { "one", "two", "three" })
        EXPECT_FALSE(runOutputStep(choice, result(text), true, host));
    // In byte order a space comes before a dot, which puts the numbered names ahead of result.txt
    // although that file was written first.
    EXPECT_EQ(entriesOf(choice.resultDir),
        (std::vector<std::string> { "result (2).txt", "result (3).txt", "result.txt" }));
    EXPECT_EQ(readFile(choice.resultDir + "/result.txt"), "one\r\n");
    EXPECT_EQ(readFile(choice.resultDir + "/result (2).txt"), "two\r\n");
    EXPECT_EQ(readFile(choice.resultDir + "/result (3).txt"), "three\r\n");
}

TEST_F(ResultOutputTest, directory_with_trailing_slash_gets_no_second_one)
{
    OutputChoice choice = directoryChoice();
    choice.resultDir += "/";
    EXPECT_FALSE(runOutputStep(choice, result("x"), true, host));
    EXPECT_EQ(readFile(dir.file("results/result.txt")), "x\r\n");
}

TEST_F(ResultOutputTest, saved_file_has_every_line_ended_by_crlf)
{
    // A save rewrites line breaks: "a\nb\rc\r\nd" is read as four lines and each is written with
    // CRLF. A break at the very end closes the last line and does not open another, so "a\n" gives
    // "a\r\n". When the box is set, the parameters form the first line even if they are empty,
    // unlike in an append.
    struct Case {
        const char* name;
        std::string text;
        std::string parameters;
        bool includeParameters;
        std::string expected;
    } cases[] = {
        { "error text on two lines", "EIdSocketError\r\nSocket Error # 10061", "", false,
            "EIdSocketError\r\nSocket Error # 10061\r\n" },
        { "mixed breaks normalised", "a\nb\rc\r\nd", "", false, "a\r\nb\r\nc\r\nd\r\n" },
        { "trailing break adds no line", "a\n", "", false, "a\r\n" },
        { "empty text, empty file", "", "", false, "" },
        { "only spaces and breaks kept", "  \r\n \n", "", false, "  \r\n \r\n" },
        { "empty parameters still give a first empty line", "body", "", true, "\r\nbody\r\n" },
        { "parameters first", "body", "a=1&b=2", true, "a=1&b=2\r\nbody\r\n" },
        { "parameters ignored when the box is clear", "body", "a=1", false, "body\r\n" },
        { "utf-8 text written without a byte-order mark", "\xc3\xa7", "", false, "\xc3\xa7\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs its own folder. In a shared one the second row would be saved as "result
        // (2).txt" and result.txt would still hold the first row's text.
        TempDir fresh;
        OutputChoice choice = directoryChoice(c.includeParameters);
        choice.resultDir = fresh.path();
        EXPECT_FALSE(runOutputStep(choice, result(c.text, c.parameters), true, host));
        EXPECT_EQ(readFile(fresh.file("result.txt")), c.expected);
    }
}

TEST_F(ResultOutputTest, directory_that_cannot_be_made_raises)
{
    OutputChoice choice = directoryChoice();
    choice.resultDir = "";
    EXPECT_THROW((void)runOutputStep(choice, result("x"), false, host), Error);

    // A regular file stands where the parent directory would have to be, so "plain/sub" cannot be
    // created.
    writeFile(dir.file("plain"), "not a directory");
    choice.resultDir = dir.file("plain/sub");
    EXPECT_THROW((void)runOutputStep(choice, result("x"), false, host), Error);
    EXPECT_TRUE(host.errorBoxes.empty());
}

TEST_F(ResultOutputTest, append_creates_file_and_directories_without_byte_order_mark)
{
    OutputChoice choice = fileChoice();
    EXPECT_FALSE(runOutputStep(choice, result("first\nsecond"), true, host));
    EXPECT_FALSE(runOutputStep(choice, result("  third \r\n"), true, host));
    // An append trims both ends of the text but leaves the breaks inside it alone: the \n after
    // "first" stays, whereas a directory save would turn it into CRLF.
    EXPECT_EQ(readFile(choice.resultFile), "first\nsecond\r\nthird\r\n");
}

TEST_F(ResultOutputTest, append_include_parameters_only_when_there_are_parameters)
{
    // Parameters are added only when the box is set and they are not empty. The text is trimmed
    // before the test for blankness, so " \r\n" with "k=v" still writes the parameter line and an
    // empty line, "k=v\r\n\r\n", while the same text with nothing to add is skipped.
    struct Case {
        const char* name;
        std::string text;
        std::string parameters;
        bool includeParameters;
        std::string expected;
    } cases[] = {
        { "no keys: nothing added", "body", "", true, "body\r\n" },
        { "parameters before the trimmed text", " body ", "k=v", true, "k=v\r\nbody\r\n" },
        { "box clear", "body", "k=v", false, "body\r\n" },
        { "blank result with parameters still written", " \r\n", "k=v", true, "k=v\r\n\r\n" },
        { "blank result writes nothing", " \r\n\t", "", true, "" },
        { "blank result, box clear, writes nothing", "\n\n", "k=v", false, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir fresh;
        OutputChoice choice = fileChoice(c.includeParameters);
        choice.resultFile = fresh.file("all.txt");
        EXPECT_FALSE(runOutputStep(choice, result(c.text, c.parameters), true, host));
        // A skipped append must not even create the file, so an empty file would be a failure
        // here.
        if (c.expected.empty())
            EXPECT_FALSE(std::filesystem::exists(choice.resultFile));
        else
            EXPECT_EQ(readFile(choice.resultFile), c.expected);
    }
}

TEST_F(ResultOutputTest, failed_append_is_shown_only_with_show_errors_and_never_raises)
{
    OutputChoice choice = fileChoice();
    // Opening a directory for writing fails for any user, root included, so this does not depend
    // on file permissions.
    std::filesystem::create_directories(choice.resultFile); // a directory where the file should be
    std::optional<Error> failure;
    EXPECT_NO_THROW(failure = runOutputStep(choice, result("x"), false, host));
    EXPECT_TRUE(host.errorBoxes.empty());
    ASSERT_TRUE(failure); // answered for the error log, whatever Show Errors says
    EXPECT_EQ(failure->kind(), "EFOpenError");
    EXPECT_NE(failure->message().find(choice.resultFile), std::string::npos);
    // With Show Errors on, the failure is both returned and shown, and the box names the file as
    // well.
    EXPECT_NO_THROW(failure = runOutputStep(choice, result("x"), true, host));
    EXPECT_TRUE(failure);
    ASSERT_EQ(host.errorBoxes.size(), 1u);
    EXPECT_NE(host.errorBoxes[0].find(choice.resultFile), std::string::npos);
}

TEST_F(ResultOutputTest, an_append_to_a_full_disk_is_answered_as_a_failure)
{
    OutputChoice choice = fileChoice();
    std::filesystem::create_directories(dir.file("out"));
    // On Linux /dev/full opens normally and then refuses each write for lack of space. The failure
    // thus comes from the write and not from the open, which is why the kind differs from the test
    // above.
    std::filesystem::create_symlink("/dev/full", choice.resultFile);
    std::optional<Error> failure = runOutputStep(choice, result("x"), false, host);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), "EWriteError");
    EXPECT_NE(failure->message().find("No space left on device"), std::string::npos);
}

// A child process whose files may not grow beyond 16 bytes (RLIMIT_FSIZE) saves 100 bytes.
TEST_F(ResultOutputTest, a_save_that_fails_midway_leaves_no_partial_file)
{
    OutputChoice choice = directoryChoice();
    std::filesystem::create_directories(choice.resultDir);
    const int status = exitStatusUnderFileSizeLimit(16, [&] {
        try {
            (void)runOutputStep(choice, result(std::string(100, 'x')), false, host);
        } catch (const Error& error) {
            return error.kind() == "EWriteError" ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(status, 0); // the save raised, which ends the run
    EXPECT_TRUE(entriesOf(choice.resultDir).empty());
}

TEST_F(ResultOutputTest, append_with_a_file_name_without_directory_ends_the_run)
{
    OutputChoice choice = fileChoice();
    // A bare name has no directory part. This case raises, even with Show Errors on, and is not
    // returned like a failed open.
    choice.resultFile = "all.txt";
    EXPECT_THROW((void)runOutputStep(choice, result("x"), true, host), Error);
}

TEST_F(ResultOutputTest, show_results_opens_one_window_per_result_with_its_labels)
{
    OutputChoice choice;
    choice.action = OutputAction::ShowResults;
    for (int i = 0; i < 10; ++i) {
        OutputResult r = result("body " + std::to_string(i));
        r.proxyLabel = "Proxy: socks5://127.0.0.1:1080";
        EXPECT_FALSE(runOutputStep(choice, r, true, host));
    }
    // ASSERT ends the test here if windows are missing, because windows[9] below would otherwise
    // read past the end of the vector.
    ASSERT_EQ(host.windows.size(), 10u);
    EXPECT_EQ(host.windows[9].text, "body 9");
    EXPECT_EQ(host.windows[9].urlLabel, "http://127.0.0.1/x");
    EXPECT_EQ(host.windows[9].proxyLabel, "Proxy: socks5://127.0.0.1:1080");
}

TEST(uniqueFileName, takes_the_first_free_number_from_two)
{
    // The number goes before the extension, which starts at the last dot: "a.b.txt" becomes "a.b"
    // + " (2)" + ".txt". The search starts at 2 and stops at the first free name, so a gap left by
    // an earlier run is filled.
    struct Case {
        const char* name;
        std::vector<std::string> existing;
        std::string asked;
        std::string expected;
    } cases[] = {
        { "free name answered as is", {}, "result.txt", "result.txt" },
        { "taken name gets (2)", { "result.txt" }, "result.txt", "result (2).txt" },
        { "after a gap the gap is filled", { "result.txt", "result (3).txt" }, "result.txt",
            "result (2).txt" },
        { "later run continues", { "result.txt", "result (2).txt", "result (3).txt" }, "result.txt",
            "result (4).txt" },
        { "no extension", { "result" }, "result", "result (2)" },
        { "last dot is the extension", { "a.b.txt" }, "a.b.txt", "a.b (2).txt" },
        { "a directory counts as taken", { "taken.txt/" }, "taken.txt", "taken (2).txt" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const auto& name : c.existing) {
            // A trailing slash in the table marks an entry to be made as a directory.
            if (name.back() == '/')
                std::filesystem::create_directory(dir.file(name));
            else
                writeFile(dir.file(name), "");
        }
        EXPECT_EQ(uniqueFileName(dir.file(c.asked)), dir.file(c.expected));
    }
}

TEST(uniqueFileName, a_name_freed_meanwhile_is_taken_again_and_no_file_is_written_over)
{
    TempDir dir;
    const std::string series = dir.file("result.txt");
    for (int i = 0; i < 5; ++i)
        createUniqueFile(series, "r");
    std::filesystem::remove(dir.file("result (3).txt"));
    EXPECT_EQ(uniqueFileName(series), dir.file("result (3).txt"));
    EXPECT_EQ(createUniqueFile(series, "third again"), dir.file("result (3).txt"));
    EXPECT_EQ(uniqueFileName(series), dir.file("result (6).txt"));

    // Moved away, it is free too; a name another writer took meanwhile is passed over.
    std::filesystem::rename(dir.file("result (2).txt"), dir.file("kept.txt"));
    std::filesystem::remove(dir.file("result (4).txt"));
    writeFile(dir.file("result (4).txt"), "another writer's");
    writeFile(dir.file("result (6).txt"), "another writer's");
    EXPECT_EQ(createUniqueFile(series, "second again"), dir.file("result (2).txt"));
    EXPECT_EQ(createUniqueFile(series, "mine"), dir.file("result (7).txt"));
    for (const char* name : { "result (4).txt", "result (6).txt" })
        EXPECT_EQ(readFile(dir.file(name)), "another writer's") << name;
    EXPECT_EQ(readFile(dir.file("result (3).txt")), "third again");

    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        std::filesystem::remove(entry.path());
    EXPECT_EQ(createUniqueFile(series, "again"), series);
    EXPECT_EQ(uniqueFileName(series), dir.file("result (2).txt"));
}

// A folder made anew where the watched one was: what was known of the old one does not hold.
TEST(uniqueFileName, a_folder_removed_and_made_again_is_probed_anew)
{
    TempDir dir;
    const std::string folder = dir.file("results");
    std::filesystem::create_directory(folder);
    for (int i = 0; i < 3; ++i)
        createUniqueFile(folder + "/result.txt", "r");
    std::filesystem::rename(folder, dir.file("old"));
    std::filesystem::create_directory(folder);
    writeFile(folder + "/result.txt", "");
    EXPECT_EQ(createUniqueFile(folder + "/result.txt", "r"), folder + "/result (2).txt");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    for (const char* name : { "result.txt", "result (2).txt" })
        writeFile(folder + "/" + name, "");
    EXPECT_EQ(createUniqueFile(folder + "/result.txt", "r"), folder + "/result (3).txt");
}

TEST(uniqueFileName, a_name_has_a_number_in_its_series_only_as_the_series_writes_it)
{
    struct Case {
        std::string series;
        std::string name;
        std::optional<unsigned long> number;
    } cases[] = {
        { "/d/result.txt", "result.txt", 1 },
        { "/d/result.txt", "result (2).txt", 2 },
        { "/d/result.txt", "result (123).txt", 123 },
        { "/d/result.txt", "result (02).txt", std::nullopt },
        { "/d/result.txt", "result (1).txt", std::nullopt },
        { "/d/result.txt", "result (+2).txt", std::nullopt },
        { "/d/result.txt", "result ().txt", std::nullopt },
        { "/d/result.txt", "result (2).TXT", std::nullopt },
        { "/d/result.txt", "result(2).txt", std::nullopt },
        { "/d/result.txt", "result (18446744073709551616).txt", std::nullopt },
        { "/d/result.txt", "other (2).txt", std::nullopt },
        { "/d/a.b.txt", "a.b (3).txt", 3 },
        { "v1.2/result", "result (4)", 4 },
        { "result", "result (4).txt", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.series + " " + c.name);
        EXPECT_EQ(numberInSeries(c.series, c.name), c.number);
        if (c.number) {
            const std::string written = nameInSeries(c.series, *c.number);
            EXPECT_EQ(written.substr(written.size() - c.name.size()), c.name);
        }
    }
}

// Two processes save into one folder at once: each name is created exclusively, so none is
// written twice and no result is lost.
TEST(uniqueFileName, two_writers_in_one_folder_never_take_the_same_name)
{
    TempDir dir;
    constexpr int PerWriter = 400;
    pid_t writers[2];
    // After the fork each writer has its own memory, so neither learns from the other which
    // numbers are taken. Only the file system can settle who gets a name.
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            OutputChoice choice;
            choice.action = OutputAction::SaveToDirectory;
            choice.resultDir = dir.path();
            RecordingHost quiet;
            // Writer and index make each text unique, from "0-0" to "1-399", so a lost result can
            // be noticed by its content.
            for (int i = 0; i < PerWriter; ++i)
                (void)runOutputStep(choice,
                    { std::to_string(w) + "-" + std::to_string(i), "u", "", "Proxy: None" }, false,
                    quiet);
            ::_exit(0);
        }
    }
    // Both writers must have finished before the folder is read.
    for (pid_t writer : writers) {
        int status = 0;
        ::waitpid(writer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The set drops duplicates, so an overwritten or missing result leaves fewer than the 2 * 400
    // = 800 distinct texts.
    std::set<std::string> contents;
    for (const auto& name : entriesOf(dir.path()))
        contents.insert(readFile(dir.file(name)));
    EXPECT_EQ(contents.size(), 2u * PerWriter);
}

TEST(uniqueFileName, dot_in_directory_name_is_not_an_extension)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("v1.2"));
    writeFile(dir.file("v1.2/result"), "");
    // Only the part after the last slash is searched for an extension. Taking the last dot of the
    // whole path would give "v1 (2).2/result".
    EXPECT_EQ(uniqueFileName(dir.file("v1.2/result")), dir.file("v1.2/result (2)"));
}

TEST(appendLineToFile, adds_text_and_one_crlf_each_time)
{
    TempDir dir;
    appendLineToFile(dir.file("a.txt"), "x\ny");
    appendLineToFile(dir.file("a.txt"), "");
    appendLineToFile(dir.file("a.txt"), "\xef\xbb\xbfz");
    // The text is written as given: the inner \n stays, an empty text adds just a CRLF, and the
    // three bytes of a byte-order mark are kept as part of the text.
    EXPECT_EQ(readFile(dir.file("a.txt")), "x\ny\r\n\r\n\xef\xbb\xbfz\r\n");
}

TEST(appendLineToFile, missing_directory_raises)
{
    TempDir dir;
    // This function does not create directories, so its caller has to make sure that the folder
    // exists.
    EXPECT_THROW(appendLineToFile(dir.file("none/a.txt"), "x"), Error);
}

TEST(StartChecks, result_directory_is_created_and_probed)
{
    TempDir dir;
    OutputChoice choice;
    choice.action = OutputAction::SaveToDirectory;
    choice.resultDir = dir.file("a/b/c");
    EXPECT_EQ(checkOutputDirectory(choice), std::nullopt);
    struct stat st { };
    EXPECT_EQ(::stat(choice.resultDir.c_str(), &st), 0);
    EXPECT_FALSE(::stat(dir.file("a/b/c/chk.tmp").c_str(), &st) == 0); // the probe is gone
}

TEST(StartChecks, leftover_probe_file_makes_the_directory_not_writable)
{
    TempDir dir;
    writeFile(dir.file("chk.tmp"), "");
    OutputChoice choice;
    choice.action = OutputAction::SaveToDirectory;
    choice.resultDir = dir.path();
    EXPECT_EQ(
        checkOutputDirectory(choice), std::string("Directory is not writable!\r\r") + dir.path());
}

TEST(StartChecks, result_file_directory_is_the_one_checked)
{
    TempDir dir;
    OutputChoice choice;
    choice.action = OutputAction::AppendToFile;
    choice.resultFile = dir.file("sub/out.txt");
    EXPECT_EQ(checkOutputDirectory(choice), std::nullopt);
    writeFile(dir.file("sub/chk.tmp"), "");
    EXPECT_EQ(checkOutputDirectory(choice),
        std::string("Directory is not writable!\r\r") + dir.file("sub"));
}

TEST(StartChecks, missing_directory_part_cannot_be_created)
{
    OutputChoice choice;
    choice.action = OutputAction::AppendToFile;
    choice.resultFile = "out.txt";
    try {
        checkOutputDirectory(choice);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Unable to create directory");
    }
    choice.action = OutputAction::SaveToDirectory;
    choice.resultDir = "";
    EXPECT_THROW(checkOutputDirectory(choice), Error);
}

TEST(StartChecks, show_and_none_need_no_directory)
{
    for (auto action : { OutputAction::ShowResults, OutputAction::None }) {
        OutputChoice choice;
        choice.action = action;
        EXPECT_EQ(checkOutputDirectory(choice), std::nullopt);
    }
}
