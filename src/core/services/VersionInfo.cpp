/*
 * Reads an executable's version details out of its ELF section and formats them as text. Both
 * readers load and parse the section through readBlock, then query the block by path.
 * readVersionStrings needs the translation entry first, since its two numbers are part of every
 * string's path; readAppVersion needs only the fixed version. A missing translation or fixed
 * version raises ENODATA.
 */
#include "core/services/VersionInfo.h"

#include "core/services/ElfSection.h"
#include "core/services/OSError.h"
#include "core/services/VersionBlock.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace pollinet {

namespace {

VersionBlock readBlock(const std::string& fileName)
{
    auto block = VersionBlock::parse(readElfSection(fileName, VersionBlockSection));
    if (!block)
        raiseOsError(ENODATA);
    return *block;
}

// The index counts 16-bit little-endian numbers, not bytes: index 1 reads bytes 2 and 3. The size
// is not checked here, so callers must do that first.
std::uint16_t word(std::string_view bytes, size_t index)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * index])
        | static_cast<unsigned char>(bytes[2 * index + 1]) << 8);
}

} // namespace

VersionStrings readVersionStrings(const std::string& fileName)
{
    VersionBlock block = readBlock(fileName);
    auto translation = block.query("\\VarFileInfo\\Translation\\");
    if (!translation || translation->size() < 4)
        raiseOsError(ENODATA);
    // Two four-digit hex numbers and the terminator fill the 9 bytes: 0x0409 and 0x04E4 give
    // "040904e4".
    char language[9];
    std::snprintf(
        language, sizeof language, "%.4x%.4x", word(*translation, 0), word(*translation, 1));

    VersionStrings data;
    std::pair<const char*, std::string*> entries[] = {
        { "\\CompanyName", &data.companyName },
        { "\\FileDescription", &data.fileDescription },
        { "\\FileVersion", &data.fileVersion },
        { "\\InternalName", &data.internalName },
        { "\\LegalCopyright", &data.legalCopyright },
        { "\\LegalTrademarks", &data.legalTrademarks },
        { "\\OriginalFileName", &data.originalFileName },
        { "\\ProductName", &data.productName },
        { "\\ProductVersion", &data.productVersion },
        { "\\Comments", &data.comments },
        { "\\PrivateBuild", &data.privateBuild },
        { "\\SpecialBuild", &data.specialBuild },
    };
    // A string the block lacks leaves its field empty instead of raising.
    for (auto [name, field] : entries)
        if (auto value = block.query(std::string("\\StringFileInfo\\") + language + name))
            *field = *value;
    return data;
}

std::string readAppVersion(const std::string& fileName)
{
    VersionBlock block = readBlock(fileName);
    auto fixed = block.query("\\");
    if (!fixed || fixed->size() < 8)
        raiseOsError(ENODATA);
    // Two numbers of up to 65535, the dot and the terminator need at most 12 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d", word(*fixed, 0), word(*fixed, 1));
    return text;
}

std::string versionText(const VersionStrings& strings)
{
    std::string text = strings.internalName.empty()
        ? strings.productName
        : strings.internalName + " (" + strings.productName + ")";
    return text + " " + strings.productVersion;
}

} // namespace pollinet
