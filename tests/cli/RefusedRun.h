#pragma once

#include "RunnerProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace pollinet::test {

// A run refused before it started: exit status 2, the message on standard error, nothing on
// standard output.
inline void expectRefused(const RunnerResult& result, const std::string& message)
{
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

} // namespace pollinet::test
