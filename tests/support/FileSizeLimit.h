#pragma once

#include <functional>

namespace pollinet::test {

// From now on no file this process writes may grow beyond `bytes` (RLIMIT_FSIZE): a write past
// it takes what fits and then fails with EFBIG, as one on a disk that fills up does, instead of
// ending the process. For a child process, as it lasts for the process's life. Answers false
// when the limit cannot be set.
bool limitFileSizes(long bytes);

// Runs body in a child process under that limit and answers the status it exits with (body's
// answer), or -1 when it did not exit normally.
int exitStatusUnderFileSizeLimit(long bytes, const std::function<int()>& body);

} // namespace pollinet::test
