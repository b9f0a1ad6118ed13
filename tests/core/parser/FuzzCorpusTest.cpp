// Replays the committed fuzz corpus through the fuzz target's own checks (which abort on a broken
// invariant), so a fault the fuzzer once found stays found.
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(FuzzCorpus, every_input_passes_the_fuzz_checks)
{
    EXPECT_GT(pollinet::test::replayFuzzCorpus("corpus", LLVMFuzzerTestOneInput), 5);
}

} // namespace
