#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace pollinet::test {

// Says why a test cannot run on this machine: a skip on a developer's machine, a failure in CI
// (the CI variable set), where the suite must not pass without it. The caller returns next.
inline void cannotRunHere(const std::string& reason)
{
    if (std::getenv("CI") != nullptr)
        ADD_FAILURE() << "cannot run in CI: " << reason;
    else
        GTEST_SKIP() << reason;
}

} // namespace pollinet::test
