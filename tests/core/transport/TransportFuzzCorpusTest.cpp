// Replays the transport fuzz target's committed corpus (fuzz/transport-corpus) through its own
// checks, which abort on a broken invariant: the seeds of the decompression limit and of the
// redirect header stripping stay covered by every test run.
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(TransportFuzzCorpus, every_input_passes_the_fuzz_checks)
{
    EXPECT_GE(pollinet::test::replayFuzzCorpus("transport-corpus", LLVMFuzzerTestOneInput), 10);
}

} // namespace
