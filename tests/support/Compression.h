#pragma once

#include <string>

namespace pollinet::test {

// The data compressed by zlib; windowBits as zlib takes them: 15 zlib, -15 raw deflate, 31 gzip.
std::string compressed(const std::string& data, int windowBits);

} // namespace pollinet::test
