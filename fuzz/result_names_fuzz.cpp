// Reads arbitrary bytes as the name of a file found in a result folder (what the folder's watch
// reports deleted or moved away), against the series of a result file name: the input is the
// series name, a NUL, then the found name. Besides sanitizer findings it checks that a name is
// read as a number of the series only when the series writes that very name for it, and that
// every name the series writes reads back as its number.
#include "FuzzCheck.h"

#include "core/response/UniqueFileName.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace pollinet;

namespace {

std::string_view lastPart(std::string_view name)
{
    size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    if (split == std::string_view::npos)
        return 0;
    const std::string series(input.substr(0, split));
    const std::string_view found = input.substr(split + 1);

    if (std::optional<unsigned long> number = numberInSeries(series, found))
        check(lastPart(nameInSeries(series, *number)) == found,
            "a name read as a number the series does not write so");
    // Names of the series from the input's length, one of them past 32 bits.
    for (unsigned long number : { 1ul, 2ul, static_cast<unsigned long>(size) + 2, 1ul << 40 }) {
        const std::string written = nameInSeries(series, number);
        check(numberInSeries(series, lastPart(written)) == number,
            "a name the series writes does not read back as its number");
    }
    return 0;
}
