#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pollinet {

// The name of the ELF section that holds an executable's version block.
inline constexpr const char* VersionBlockSection = ".pollinet_version";

// An executable's version block: values found by query path, as in a version resource.
//   "\"                                       fixed file version: four 16-bit numbers
//   "\VarFileInfo\Translation"                (language, code page) pairs of 16-bit numbers
//   "\StringFileInfo\<lang><cp>\<Entry>"      the string entries of one translation, UTF-8
// Stored as the magic "PNVERBLK", a 32-bit entry count, then per entry a 16-bit path length, the
// path, a 32-bit value length and the value; numbers little-endian.
// cmake/PollinetVersionBlock.cmake writes it.
class VersionBlock {
public:
    // Nothing when the bytes are not a well-formed block.
    static std::optional<VersionBlock> parse(std::string_view bytes);

    // The value at the path; case does not matter and a trailing backslash is ignored.
    std::optional<std::string_view> query(std::string_view path) const;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

} // namespace pollinet
