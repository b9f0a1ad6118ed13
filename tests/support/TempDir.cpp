/*
 * Gives tests a private directory and helpers that read and write whole files. The directory lives
 * as long as its TempDir object, and the file functions throw when a path cannot be opened or
 * examined.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace pollinet::test {

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both fall back to /tmp. mkdtemp replaces the six X in place, so
    // pattern holds the real path only after the call.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pollinet-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

TempDir::~TempDir()
{
    // Cleanup errors are dropped, because an exception leaving a destructor would end the test
    // program.
    std::error_code ignored;
    // A test may have taken the owner's rights from the directory; without them its entries could
    // not be listed or deleted.
    std::filesystem::permissions(
        path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

mode_t permissionsOf(const std::string& path)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        throw std::runtime_error("cannot stat " + path);
    // The mask drops the file type and the set-id and sticky bits: 0100644 gives 0644.
    return st.st_mode & 0777;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out << bytes;
}

} // namespace pollinet::test
