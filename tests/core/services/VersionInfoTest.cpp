/*
 * Builds version blocks and small ELF files in memory, writes them to a temporary folder and reads
 * them back through readVersionStrings and readAppVersion. The strings depend on the translation
 * table, while the application version comes from the fixed version entry, so the tests remove one
 * or the other to show that they are independent. The test binary's own embedded block is read as
 * well.
 */
#include "core/services/VersionInfo.h"

#include "core/common/Error.h"
#include "core/services/ExecutableFileName.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace pollinet;
using pollinet::test::TempDir;
using pollinet::test::writeFile;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Takes the lowest byte first and shifts the rest down, so 0x0409 at width 2 becomes 09 04. A
// larger width pads with zero bytes, and a smaller one drops the high bytes.
std::string littleEndian(std::uint64_t value, size_t width)
{
    std::string bytes;
    for (size_t i = 0; i < width; ++i, value >>= 8)
        bytes += static_cast<char>(value & 0xFF);
    return bytes;
}

// A version block as the build writes it.
std::string versionBlock(const Entries& entries)
{
    // The layout is the 8-byte mark, a 4-byte entry count, then per entry a 2-byte path length,
    // the path, a 4-byte value length and the value. There are no terminators, so the lengths must
    // match the bytes exactly.
    std::string bytes = "PNVERBLK" + littleEndian(entries.size(), 4);
    for (const auto& [path, value] : entries)
        bytes += littleEndian(path.size(), 2) + path + littleEndian(value.size(), 4) + value;
    return bytes;
}

// Packs 16-bit numbers back to back, the form used for the fixed version and the translation
// table.
std::string words(std::initializer_list<std::uint16_t> values)
{
    std::string bytes;
    for (auto v : values)
        bytes += littleEndian(v, 2);
    return bytes;
}

// A minimal ELF file holding the given sections and a section name table.
std::string elfFile(const Entries& sections, bool is64 = true, bool bigEndian = false)
{
    // Field widths and offsets differ between the two ELF classes, which is why most positions
    // below come in pairs, the 64-bit one first.
    size_t word = is64 ? 8 : 4;
    size_t headerSize = is64 ? 64 : 52;
    size_t entrySize = is64 ? 64 : 40;
    std::string file(headerSize, '\0');
    // Writes in place, so the file must already reach past the field. In big-endian order the
    // bytes run backwards from the end of the field: 0x0102 at width 2 puts 02 at at + 1 and 01 at
    // at.
    auto put = [&](size_t at, std::uint64_t value, size_t width) {
        for (size_t i = 0; i < width; ++i)
            file[bigEndian ? at + width - 1 - i : at + i] = static_cast<char>(value >> (8 * i));
    };
    // Name offset 0 must mean an empty name, so the table starts with a NUL and the first real
    // name sits at offset 1.
    std::string names(1, '\0');
    struct Placed {
        size_t name, offset, size;
    };
    std::vector<Placed> placed;
    for (const auto& [name, data] : sections) {
        // Both offsets are taken before the name and data are appended, so they point at the start
        // of each.
        placed.push_back({ names.size(), file.size(), data.size() });
        names += name + '\0';
        file += data;
    }
    // The name table is a section too and lists its own name, so its size is known only after that
    // name is appended. With .pollinet_version as the sole section, its own name starts at 1 + 17
    // + 1 = 19.
    placed.push_back({ names.size(), file.size() + 0, 0 });
    names += std::string(".shstrtab") + '\0';
    placed.back().offset = file.size();
    placed.back().size = names.size();
    file += names;
    size_t shoff = file.size();
    // One header more than there are sections: ELF reserves header 0, which stays all zero. That
    // is why section i is written at index i + 1.
    file.resize(shoff + entrySize * (placed.size() + 1), '\0');
    for (size_t i = 0; i < placed.size(); ++i) {
        size_t at = shoff + entrySize * (i + 1);
        put(at, placed[i].name, 4);
        put(at + 4, i + 1 == placed.size() ? 3 : 1, 4); // SHT_STRTAB / SHT_PROGBITS
        put(at + (is64 ? 24 : 16), placed[i].offset, word);
        put(at + (is64 ? 32 : 20), placed[i].size, word);
    }
    // The identification bytes are the magic, the class (2 for 64-bit), the byte order (2 for
    // big-endian) and the version. The literal is split because E is a hex digit and would
    // otherwise be read as part of the \x7F escape.
    file.replace(0, 7,
        std::string("\x7F"
                    "ELF")
            + char(is64 ? 2 : 1) + char(bigEndian ? 2 : 1) + char(1));
    // File type 2 is an executable. The puts after it fill in where the section headers start, the
    // header sizes, the header count and the index of the name table.
    put(16, 2, 2);
    put(is64 ? 40 : 32, shoff, word);
    put(is64 ? 52 : 40, headerSize, 2);
    put(is64 ? 58 : 46, entrySize, 2);
    put(is64 ? 60 : 48, placed.size() + 1, 2);
    // The name table is the last section, and with the null header in front its index equals
    // placed.size(): one data section gives 3 headers and index 2.
    put(is64 ? 62 : 50, placed.size(), 2);
    return file;
}

// The "\\" entry is the fixed version, whose first two words give 2.7. The translation pair
// 0x0409, 0x04B0 spells the folder 040904b0 under which the strings are looked up. Tests erase
// entries by position, so the order of the first two matters.
const Entries UsEnglishBlock {
    { "\\", words({ 2, 7, 1, 0 }) },
    { "\\VarFileInfo\\Translation", words({ 0x0409, 0x04B0 }) },
    { "\\StringFileInfo\\040904b0\\CompanyName", "Kelpmar" },
    { "\\StringFileInfo\\040904b0\\ProductName", "Pollinet" },
};

class VersionInfoTest : public ::testing::Test {
protected:
    std::string fileWith(const std::string& bytes)
    {
        // The counter gives each call a new name, so one test can keep several files at once.
        std::string name = dir.file("file" + std::to_string(++count));
        writeFile(name, bytes);
        return name;
    }

    TempDir dir;
    int count = 0;
};

} // namespace

TEST_F(VersionInfoTest, own_executable_carries_the_build_block)
{
    // The running test binary is the input, so its build has to embed a block with these values.
    std::string self = executableFileName();
    VersionStrings data = readVersionStrings(self);
    EXPECT_EQ(data.companyName, "Kelpmar");
    EXPECT_EQ(data.productName, "Pollinet");
    EXPECT_EQ(data.productVersion, POLLINET_PROJECT_VERSION);
    EXPECT_EQ(data.originalFileName, "test_services");
    EXPECT_EQ(data.comments, "");
    std::string version = POLLINET_PROJECT_VERSION;
    // The inner find gives the first dot and the outer one the second, so "1.0.0" is cut to "1.0".
    // With fewer than two dots the whole text is kept.
    EXPECT_EQ(readAppVersion(self), version.substr(0, version.find('.', version.find('.') + 1)));
}

TEST_F(VersionInfoTest, company_and_product_without_comments)
{
    VersionStrings expected;
    expected.companyName = "Kelpmar";
    expected.productName = "Pollinet";
    // Comparing whole structures also proves that strings absent from the block come back empty.
    std::string file = fileWith(elfFile({ { ".pollinet_version", versionBlock(UsEnglishBlock) } }));
    EXPECT_EQ(readVersionStrings(file), expected);
    EXPECT_EQ(readAppVersion(file), "2.7");
}

TEST_F(VersionInfoTest, every_entry_of_the_first_translation_only)
{
    const char* names[] = { "CompanyName", "FileDescription", "FileVersion", "InternalName",
        "LegalCopyright", "LegalTrademarks", "OriginalFileName", "ProductName", "ProductVersion",
        "Comments", "PrivateBuild", "SpecialBuild" };
    // Two translations are listed, and the first, 0x0407 with 0x04E4, must win. The path ends in a
    // backslash here and not in the shared block, so both spellings have to be found.
    Entries entries { { "\\VarFileInfo\\Translation\\",
        words({ 0x0407, 0x04E4, 0x0409, 0x04B0 }) } };
    for (const char* name : names) {
        // The second translation's entry goes in first, so a reader that took the first matching
        // name in the block would return "en". The folder has upper-case hex digits here and
        // lower-case ones in the shared block.
        entries.push_back({ std::string("\\StringFileInfo\\040904b0\\") + name, "en" });
        entries.push_back({ std::string("\\StringFileInfo\\040704E4\\") + name, name });
    }
    VersionStrings data = readVersionStrings(
        fileWith(elfFile({ { ".text", "code" }, { ".pollinet_version", versionBlock(entries) } })));
    EXPECT_EQ(data,
        (VersionStrings { "CompanyName", "FileDescription", "FileVersion", "InternalName",
            "LegalCopyright", "LegalTrademarks", "OriginalFileName", "ProductName",
            "ProductVersion", "Comments", "PrivateBuild", "SpecialBuild" }));
}

TEST_F(VersionInfoTest, reads_32_bit_and_big_endian_files)
{
    for (bool is64 : { false, true }) {
        for (bool bigEndian : { false, true }) {
            SCOPED_TRACE(std::to_string(is64) + std::to_string(bigEndian));
            // Just the ELF fields change with the byte order; the version block inside stays
            // little-endian in all four files.
            std::string file = fileWith(elfFile(
                { { ".pollinet_version", versionBlock(UsEnglishBlock) } }, is64, bigEndian));
            EXPECT_EQ(readVersionStrings(file).productName, "Pollinet");
        }
    }
}

TEST_F(VersionInfoTest, file_without_a_readable_block_raises_the_system_error)
{
    Entries noTranslation = UsEnglishBlock;
    // Removes the translation table, the second entry of the block.
    noTranslation.erase(noTranslation.begin() + 1);
    std::string truncatedBlock = versionBlock(UsEnglishBlock);
    // The last value still declares 8 bytes for "Pollinet" but only 7 remain.
    truncatedBlock.pop_back();
    std::string badOffsets = elfFile({ { ".pollinet_version", versionBlock(UsEnglishBlock) } });
    badOffsets[40] = '\x7F'; // section headers far past the end
    // The codes are Linux errno values: 2 when the file cannot be found, 8 when it is not ELF, and
    // 61 when it is ELF but yields no version data.
    struct Case {
        const char* name;
        std::string file;
        std::string message;
    } cases[] = {
        { "missing file", dir.file("missing"),
            "System Error.  Code: 2.\nNo such file or directory" },
        { "empty file", fileWith(""), "System Error.  Code: 8.\nExec format error" },
        { "text file", fileWith("not an executable at all\n"),
            "System Error.  Code: 8.\nExec format error" },
        { "no version section", fileWith(elfFile({ { ".text", "code" } })),
            "System Error.  Code: 61.\nNo data available" },
        { "section with other data", fileWith(elfFile({ { ".pollinet_version", "garbage" } })),
            "System Error.  Code: 61.\nNo data available" },
        { "truncated block", fileWith(elfFile({ { ".pollinet_version", truncatedBlock } })),
            "System Error.  Code: 61.\nNo data available" },
        { "no translation table",
            fileWith(elfFile({ { ".pollinet_version", versionBlock(noTranslation) } })),
            "System Error.  Code: 61.\nNo data available" },
        { "tables outside the file", fileWith(badOffsets),
            "System Error.  Code: 61.\nNo data available" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readVersionStrings(c.file);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.kind(), "EOSError");
            EXPECT_EQ(error.message(), c.message);
        }
        // The fixed version is still there without the translation table.
        if (c.name != std::string("no translation table")) {
            EXPECT_THROW(readAppVersion(c.file), Error);
        }
    }
}

TEST_F(VersionInfoTest, app_version_needs_the_fixed_version)
{
    Entries noFixed = UsEnglishBlock;
    // Removes the fixed version, the first entry; the strings must still be readable without it.
    noFixed.erase(noFixed.begin());
    std::string file = fileWith(elfFile({ { ".pollinet_version", versionBlock(noFixed) } }));
    EXPECT_EQ(readVersionStrings(file).companyName, "Kelpmar");
    EXPECT_THROW(readAppVersion(file), Error);
}

TEST(VersionText, names_the_program_its_product_and_version)
{
    struct Case {
        const char* internalName;
        const char* expected;
    } cases[] = {
        { "pollinet-run", "pollinet-run (Pollinet) 1.0.0" },
        { "", "Pollinet 1.0.0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.internalName);
        VersionStrings strings;
        strings.internalName = c.internalName;
        strings.productName = "Pollinet";
        strings.productVersion = "1.0.0";
        // Set to a different text from the product version, so the expected results show that this
        // one is not printed.
        strings.fileVersion = "1.0.0.0";
        EXPECT_EQ(versionText(strings), c.expected);
    }
    EXPECT_EQ(versionText(readVersionStrings(executableFileName())),
        std::string("test_services (Pollinet) ") + POLLINET_PROJECT_VERSION);
}
