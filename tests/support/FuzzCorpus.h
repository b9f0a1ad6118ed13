#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pollinet::test {

using FuzzEntry = int (*)(const std::uint8_t* data, std::size_t size);

// Replays every input of the committed corpus fuzz/<folder> through a fuzz target's entry, whose
// own checks abort on a broken invariant, so a fault the fuzzer once found stays found. Each input
// must be accepted (the entry returns 0); returns how many inputs there were.
int replayFuzzCorpus(const std::string& folder, FuzzEntry entry);

} // namespace pollinet::test
