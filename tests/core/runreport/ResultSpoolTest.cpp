#include "core/runreport/ResultSpool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using namespace pollinet;

TEST(ResultSpool, gives_back_each_result_kept_and_nothing_past_its_limit)
{
    const auto folder = std::filesystem::temp_directory_path()
        / ("pollinet-spool-test-" + std::to_string(::getpid()));
    std::filesystem::create_directory(folder);
    ResultSpool spool(folder.string(), 10);
    spool.add(std::string("hello"));
    spool.add(std::nullopt);
    spool.add(std::string("")); // kept: an empty result
    spool.add(std::string("too long")); // 5 + 8 bytes: past the limit of 10
    spool.add(std::string("world")); // fits again
    spool.add(std::string(std::string("a\0b", 3)));
    ASSERT_EQ(spool.size(), 6u);
    EXPECT_EQ(spool.at(0), "hello");
    EXPECT_EQ(spool.at(1), std::nullopt);
    EXPECT_EQ(spool.at(2), "");
    EXPECT_EQ(spool.at(3), std::nullopt);
    EXPECT_EQ(spool.at(4), "world");
    EXPECT_EQ(spool.at(5), std::nullopt); // 10 bytes taken
    EXPECT_EQ(spool.at(6), std::nullopt); // no such entry
    // The file has no name: the folder stays empty.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::filesystem::remove(folder);
}

TEST(ResultSpool, without_a_folder_keeps_nothing)
{
    ResultSpool spool;
    spool.add(std::string("hello"));
    EXPECT_EQ(spool.size(), 1u);
    EXPECT_EQ(spool.at(0), std::nullopt);
    ResultSpool missing("/no/such/folder");
    missing.add(std::string("hello"));
    EXPECT_EQ(missing.at(0), std::nullopt);
}

// Results are written a batch at a time: those still waiting and those written read the same,
// as does one larger than a batch, and a spool moved on.
TEST(ResultSpool, gives_back_results_written_and_still_waiting_alike)
{
    const auto folder = std::filesystem::temp_directory_path()
        / ("pollinet-spool-batch-test-" + std::to_string(::getpid()));
    std::filesystem::create_directory(folder);
    ResultSpool spool(folder.string());
    std::vector<std::string> results;
    for (int i = 0; i < 3000; ++i)
        results.push_back(std::string(static_cast<size_t>(i % 500), static_cast<char>('a' + i % 26))
            + std::to_string(i));
    results.push_back(std::string(600 * 1024, 'z')); // more than a batch on its own
    results.push_back("last");
    for (const auto& result : results)
        spool.add(result);
    ResultSpool moved = std::move(spool);
    ASSERT_EQ(moved.size(), results.size());
    for (size_t i = 0; i < results.size(); ++i)
        ASSERT_EQ(moved.at(i), results[i]) << i;
    std::filesystem::remove(folder);
}
