// Replays the merge's fuzz target's committed corpus (fuzz/shard-merge-corpus) through its own
// checks, which abort on a broken invariant.
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(ShardMergeFuzzCorpus, every_input_passes_the_fuzz_checks)
{
    EXPECT_GE(pollinet::test::replayFuzzCorpus("shard-merge-corpus", LLVMFuzzerTestOneInput), 12);
}

} // namespace
