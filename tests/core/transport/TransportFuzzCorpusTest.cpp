// Replays the transport fuzz target's committed corpus (fuzz/transport-corpus) through its own
// checks, which abort on a broken invariant: the seeds of the decompression limit and of the
// redirect header stripping stay covered by every test run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(TransportFuzzCorpus, every_input_passes_the_fuzz_checks)
{
    const char* source = std::getenv("POLLINET_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const auto corpus = std::filesystem::path(source) / "fuzz" / "transport-corpus";
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string input = bytes.str();
        EXPECT_EQ(LLVMFuzzerTestOneInput(
                      reinterpret_cast<const std::uint8_t*>(input.data()), input.size()),
            0);
        ++inputs;
    }
    EXPECT_GE(inputs, 10);
}

} // namespace
