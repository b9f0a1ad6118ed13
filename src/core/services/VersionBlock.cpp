/*
 * Decodes a version block from raw bytes and looks values up in it. parse walks the bytes once
 * through a Cursor, whose reads either consume what they return or yield nothing, and copies each
 * path and value into entries_. query scans those copies in stored order, so the views it returns
 * last only as long as the block.
 */
#include "core/services/VersionBlock.h"

#include "core/common/Text.h"

#include <cstdint>

namespace pollinet {

namespace {

constexpr std::string_view Magic = "PNVERBLK";

// Takes little-endian numbers and byte runs off the front of the bytes.
class Cursor {
public:
    explicit Cursor(std::string_view bytes)
        : rest_(bytes)
    {
    }

    std::optional<std::uint32_t> number(size_t width)
    {
        if (rest_.size() < width)
            return std::nullopt;
        // Works from the last byte down, so the first ends up lowest: bytes 34 12 with width 2
        // give 0x1234.
        std::uint32_t value = 0;
        for (size_t i = width; i-- > 0;)
            value = value << 8 | static_cast<unsigned char>(rest_[i]);
        rest_.remove_prefix(width);
        return value;
    }

    std::optional<std::string_view> bytes(size_t length)
    {
        if (rest_.size() < length)
            return std::nullopt;
        std::string_view run = rest_.substr(0, length);
        rest_.remove_prefix(length);
        return run;
    }

private:
    std::string_view rest_;
};

std::string_view withoutTrailingBackslash(std::string_view path)
{
    // The root path "\" keeps its backslash; without the size check it would become empty.
    if (path.size() > 1 && path.back() == '\\')
        path.remove_suffix(1);
    return path;
}

} // namespace

std::optional<VersionBlock> VersionBlock::parse(std::string_view bytes)
{
    Cursor cursor(bytes);
    if (cursor.bytes(Magic.size()) != Magic)
        return std::nullopt;
    auto count = cursor.number(4);
    if (!count)
        return std::nullopt;
    VersionBlock block;
    for (std::uint32_t i = 0; i < *count; ++i) {
        // Each read runs only if the one before it succeeded, so a block cut short, or a count
        // larger than the entries present, leaves value empty and fails the whole parse.
        auto pathLength = cursor.number(2);
        auto path = pathLength ? cursor.bytes(*pathLength) : std::nullopt;
        auto valueLength = path ? cursor.number(4) : std::nullopt;
        auto value = valueLength ? cursor.bytes(*valueLength) : std::nullopt;
        if (!value)
            return std::nullopt;
        block.entries_.emplace_back(std::string(*path), std::string(*value));
    }
    return block;
}

std::optional<std::string_view> VersionBlock::query(std::string_view path) const
{
    path = withoutTrailingBackslash(path);
    for (const auto& [name, value] : entries_) {
        std::string_view entry = withoutTrailingBackslash(name);
        if (equalsNoCase(entry, path))
            return value;
    }
    return std::nullopt;
}

} // namespace pollinet
