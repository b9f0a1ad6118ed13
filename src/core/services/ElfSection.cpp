#include "core/services/ElfSection.h"

#include "core/common/Error.h"
#include "core/common/FileDescriptor.h"
#include "core/services/OSError.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pollinet {

namespace {

class ElfFile {
public:
    explicit ElfFile(const std::string& fileName)
        : file_(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (!file_.isOpen())
            raiseOsError(errno);
        struct stat st { };
        if (::fstat(file_.get(), &st) != 0)
            raiseOsError(errno);
        size_ = static_cast<std::uint64_t>(st.st_size);
    }

    // Exactly `length` bytes at `offset`; ENODATA when they lie outside the file.
    std::string read(std::uint64_t offset, std::uint64_t length) const
    {
        if (offset > size_ || length > size_ - offset)
            raiseOsError(ENODATA);
        std::string bytes(length, '\0');
        size_t done = 0;
        while (done < length) {
            ssize_t n = ::pread(
                file_.get(), bytes.data() + done, length - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                raiseOsError(errno);
            if (n == 0)
                raiseOsError(ENODATA);
            done += static_cast<size_t>(n);
        }
        return bytes;
    }

private:
    FileDescriptor file_;
    std::uint64_t size_ = 0;
};

// Reads unsigned fields of the file's byte order out of a header.
class FieldReader {
public:
    FieldReader(const std::string& bytes, bool bigEndian)
        : bytes_(bytes)
        , bigEndian_(bigEndian)
    {
    }

    std::uint64_t at(size_t offset, size_t width) const
    {
        if (offset + width > bytes_.size())
            raiseOsError(ENODATA);
        std::uint64_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            // Goes from the most significant byte down. Little-endian 34 12 is taken from its last
            // byte: 0x12 first, then 0x12 << 8 | 0x34 = 0x1234.
            size_t index = bigEndian_ ? offset + i : offset + width - 1 - i;
            value = value << 8 | static_cast<unsigned char>(bytes_[index]);
        }
        return value;
    }

private:
    // A reference, not a copy: the string must outlive the reader.
    const std::string& bytes_;
    bool bigEndian_;
};

// Byte positions of the fields within their headers, except headerSize and word, which are sizes.
struct Layout {
    size_t headerSize, shoff, shentsize, shnum, shstrndx; // ELF header
    size_t word; // Elf_Off / Elf_Addr / sh_size width
    size_t name, type, offset, size, link; // section header fields
};

constexpr Layout Elf32 { 52, 32, 46, 48, 50, 4, 0, 4, 16, 20, 24 };
constexpr Layout Elf64 { 64, 40, 58, 60, 62, 8, 0, 4, 24, 32, 40 };
constexpr std::uint32_t ShtNobits = 8;
constexpr std::uint64_t ShnXindex = 0xFFFF;

struct SectionHeader {
    std::uint64_t name, type, offset, size, link;
};

} // namespace

std::string readElfSection(const std::string& fileName, const std::string& sectionName)
{
    ElfFile file(fileName);
    std::string ident;
    try {
        ident = file.read(0, 16);
    } catch (const Error&) { // shorter than an ELF identification
        raiseOsError(ENOEXEC);
    }
    // The literal is in two pieces because E is a hex digit and would be taken into the \x7F
    // escape.
    if (ident.compare(0, 4,
            "\x7F"
            "ELF")
            != 0
        || (ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2))
        raiseOsError(ENOEXEC);
    const Layout& layout = ident[4] == 2 ? Elf64 : Elf32;
    bool bigEndian = ident[5] == 2;

    std::string header = file.read(0, layout.headerSize);
    FieldReader fields(header, bigEndian);
    std::uint64_t shoff = fields.at(layout.shoff, layout.word);
    std::uint64_t shentsize = fields.at(layout.shentsize, 2);
    std::uint64_t shnum = fields.at(layout.shnum, 2);
    std::uint64_t shstrndx = fields.at(layout.shstrndx, 2);
    // A section header must reach past its link field: at least 28 bytes in a 32-bit file, 44 in a
    // 64-bit one.
    if (shoff == 0 || shentsize < layout.link + 4)
        raiseOsError(ENODATA);

    auto sectionHeader = [&](std::uint64_t index) {
        std::string bytes = file.read(shoff + index * shentsize, shentsize);
        FieldReader f(bytes, bigEndian);
        return SectionHeader { f.at(layout.name, 4), f.at(layout.type, 4),
            f.at(layout.offset, layout.word), f.at(layout.size, layout.word),
            f.at(layout.link, 4) };
    };
    // Large files keep the true count and string table index in section header 0.
    SectionHeader first = sectionHeader(0);
    if (shnum == 0)
        shnum = first.size;
    if (shstrndx == ShnXindex)
        shstrndx = first.link;
    // Tested after both replacements, as either number may come from header 0. A count that is
    // still 0 fails here too.
    if (shstrndx >= shnum)
        raiseOsError(ENODATA);
    SectionHeader names = sectionHeader(shstrndx);
    std::string nameTable = file.read(names.offset, names.size);

    for (std::uint64_t i = 0; i < shnum; ++i) {
        SectionHeader section = sectionHeader(i);
        if (section.name >= nameTable.size())
            continue;
        const char* name = nameTable.c_str() + section.name;
        if (sectionName != std::string(name, strnlen(name, nameTable.size() - section.name)))
            continue;
        // Such a section has a size but no content in the file; reading at its offset would return
        // bytes that are not its own.
        if (section.type == ShtNobits)
            raiseOsError(ENODATA);
        return file.read(section.offset, section.size);
    }
    raiseOsError(ENODATA);
}

} // namespace pollinet
