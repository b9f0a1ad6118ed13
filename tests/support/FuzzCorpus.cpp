/*
 * Feeds the files of one corpus folder, found through an environment variable, to a fuzz entry
 * function within a running GoogleTest test.
 */
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pollinet::test {

int replayFuzzCorpus(const std::string& folder, FuzzEntry entry)
{
    const char* source = std::getenv("POLLINET_SOURCE_DIR");
    if (source == nullptr) {
        ADD_FAILURE() << "POLLINET_SOURCE_DIR is not set";
        return 0;
    }
    int inputs = 0;
    for (const auto& file :
        std::filesystem::directory_iterator(std::filesystem::path(source) / "fuzz" / folder)) {
        // Adds the file's path to a failure reported while this input runs.
        SCOPED_TRACE(file.path().string());
        std::ifstream in(file.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string input = bytes.str();
        // EXPECT_EQ records a rejected input and lets the loop go on to the remaining files.
        EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), 0);
        ++inputs;
    }
    return inputs;
}

} // namespace pollinet::test
