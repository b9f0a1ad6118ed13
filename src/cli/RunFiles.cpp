#include "cli/RunFiles.h"

#include "cli/ExitStatus.h"

#include <filesystem>
#include <sys/stat.h>

namespace pollinet::cli {

namespace {

void refuseSame(const RunFile& written, const RunFile& other)
{
    if (sameFile(written.name, other.name))
        throw UsageError("the " + written.role + " file \"" + written.name + "\" is also the "
            + other.role + " file \"" + other.name + "\": give each a file of its own");
}

} // namespace

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat statA { };
    struct stat statB { };
    const bool aExists = ::stat(a.c_str(), &statA) == 0;
    const bool bExists = ::stat(b.c_str(), &statB) == 0;
    if (aExists && bExists)
        return statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;
    if (aExists != bExists)
        return false;
    std::error_code error;
    auto resolved = [&error](const std::string& name) {
        return std::filesystem::weakly_canonical(std::filesystem::absolute(name, error), error);
    };
    const auto resolvedA = resolved(a);
    if (error)
        return false;
    const auto resolvedB = resolved(b);
    return !error && resolvedA == resolvedB;
}

void checkFilesApart(const std::optional<RunFile>& journal, const std::vector<RunFile>& written,
    const std::vector<RunFile>& read)
{
    if (journal) {
        for (const RunFile& other : read)
            refuseSame(*journal, other);
        for (const RunFile& other : written)
            refuseSame(*journal, other);
    }
    for (size_t i = 0; i < written.size(); ++i) {
        for (const RunFile& other : read)
            refuseSame(written[i], other);
        for (size_t j = i + 1; j < written.size(); ++j)
            refuseSame(written[j], written[i]);
    }
}

} // namespace pollinet::cli
