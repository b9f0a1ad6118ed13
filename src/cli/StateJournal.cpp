#include "cli/StateJournal.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/FileContent.h"
#include "core/common/Text.h"

#include <openssl/evp.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace pollinet::cli {

namespace {

constexpr std::string_view Signature = "pollinet-run state 1";

std::string sha256Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw Error(errorkind::General, "SHA-256 is not available");
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        text += Hex[digest[i] >> 4];
        text += Hex[digest[i] & 15];
    }
    return text;
}

std::string identityLine(const std::string& listFile, const std::optional<Shard>& shard)
{
    Shard whole;
    const Shard& s = shard ? *shard : whole;
    return std::string(Signature) + " list-sha256=" + sha256Hex(readFileBytes(listFile))
        + " shard=" + std::to_string(s.index) + "/" + std::to_string(s.count);
}

[[noreturn]] void raiseWriteError(const std::string& fileName, int error)
{
    throw Error(
        errorkind::Write, "Cannot write file \"" + fileName + "\". " + std::strerror(error));
}

bool fileExists(const std::string& fileName)
{
    struct stat st { };
    return ::stat(fileName.c_str(), &st) == 0;
}

} // namespace

StateJournal::StateJournal(
    std::string fileName, const std::string& listFile, const std::optional<Shard>& shard)
    : fileName_(std::move(fileName))
{
    const std::string identity = identityLine(listFile, shard);
    std::string text = fileExists(fileName_) ? readFileBytes(fileName_) : std::string();
    size_t complete = text.rfind('\n');
    complete = complete == std::string::npos ? 0 : complete + 1;
    std::vector<std::string> lines = splitLines(std::string_view(text).substr(0, complete));
    if (!lines.empty() && lines[0] != identity) {
        if (lines[0].rfind(Signature, 0) == 0)
            throw Error(errorkind::InvalidOperation,
                "The state file \"" + fileName_
                    + "\" was written for another list or shard: start with a new state file, or "
                      "give the list and --shard it was made for");
        throw Error(errorkind::InvalidOperation,
            "\"" + fileName_ + "\" is not a state file of pollinet-run");
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        size_t tab = line.find('\t');
        std::int64_t position = -1;
        auto [end, error]
            = std::from_chars(line.data(), line.data() + std::min(tab, line.size()), position);
        ItemStatus status = statusFromWord(tab == std::string::npos ? "" : line.substr(tab + 1));
        if (tab == std::string::npos || error != std::errc() || end != line.data() + tab
            || position < 0 || statusWord(status) != line.substr(tab + 1))
            throw Error(errorkind::Read,
                "The state file \"" + fileName_ + "\" is damaged at line " + std::to_string(i + 1));
        finished_[position] = status;
    }

    file_.reset(std::fopen(fileName_.c_str(), "a"));
    if (!file_)
        throw Error(errorkind::FileCreate,
            "Cannot create file \"" + fileName_ + "\". " + std::strerror(errno));
    if (complete < text.size()
        && ::ftruncate(::fileno(file_.get()), static_cast<off_t>(complete)) != 0)
        raiseWriteError(fileName_, errno);
    if (lines.empty()) {
        if (::ftruncate(::fileno(file_.get()), 0) != 0
            || std::fputs((identity + "\n").c_str(), file_.get()) < 0
            || std::fflush(file_.get()) != 0)
            raiseWriteError(fileName_, errno);
    }
}

void StateJournal::append(std::int64_t position, ItemStatus status)
{
    std::string line = std::to_string(position) + "\t" + std::string(statusWord(status)) + "\n";
    if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size()
        || std::fflush(file_.get()) != 0)
        raiseWriteError(fileName_, errno);
}

} // namespace pollinet::cli
