#include "cli/JsonlWriter.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace pollinet::cli {

JsonlWriter::JsonlWriter(const std::string& fileName, bool append)
    : fileName_(fileName == "-" ? "standard output" : fileName)
{
    if (fileName == "-") {
        out_ = stdout;
        return;
    }
    // Always in append mode: every line lands at the end, whatever another writer did.
    file_.reset(std::fopen(fileName.c_str(), append ? "a+" : "a"));
    if (!file_)
        throw Error(errorkind::FileCreate,
            "Cannot create file \"" + fileName + "\". " + std::strerror(errno));
    out_ = file_.get();
    struct stat st { };
    const bool regular = ::fstat(::fileno(out_), &st) == 0 && S_ISREG(st.st_mode);
    if (!append && regular && ::ftruncate(::fileno(out_), 0) != 0)
        throw Error(
            errorkind::Write, "Cannot write file \"" + fileName + "\". " + std::strerror(errno));
    // A run killed while writing a line left it unfinished: end it, so that it does not swallow
    // the first line of this run.
    if (append && std::fseek(out_, -1, SEEK_END) == 0 && std::fgetc(out_) != '\n')
        writeLine({});
}

void JsonlWriter::writeLine(std::string line)
{
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0)
        throw Error(
            errorkind::Write, "Cannot write file \"" + fileName_ + "\". " + std::strerror(errno));
}

} // namespace pollinet::cli
