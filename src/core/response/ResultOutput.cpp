#include "core/response/ResultOutput.h"

#include "core/common/Error.h"
#include "core/common/FileSystem.h"
#include "core/common/Text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace pollinet {

namespace {

bool pathExists(const std::string& path)
{
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0;
}

bool directoryExists(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Closes the descriptor on every path out.
class FileHandle {
public:
    explicit FileHandle(int fd)
        : fd_(fd)
    {
    }
    ~FileHandle()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }
    // Closes now so that a failure to flush is reported, not lost.
    bool close()
    {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

[[noreturn]] void raiseFileError(const char* kind, const char* what, const std::string& fileName)
{
    throw Error(kind, std::string(what) + " \"" + fileName + "\". " + std::strerror(errno));
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void writeWholeFile(const std::string& fileName, const std::string& bytes)
{
    FileHandle file(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.get() < 0)
        raiseFileError("EFCreateError", "Cannot create file", fileName);
    if (!writeAll(file.get(), bytes) || !file.close())
        raiseFileError("EWriteError", "Cannot write file", fileName);
}

void saveToDirectory(const OutputChoice& choice, const OutputResult& result)
{
    std::string text = choice.DirIncludeParameters
        ? result.Parameters + std::string(CRLF) + result.Text
        : result.Text;
    std::vector<std::string> sonuc = splitLines(text);
    ForceDirectories(choice.ResultDir);
    std::string dosyaadi
        = UniqueFileName(IncludeTrailingPathDelimiter(choice.ResultDir) + "result.txt");
    writeWholeFile(dosyaadi, joinLinesCrLf(sonuc));
}

void appendToFile(
    const OutputChoice& choice, const OutputResult& result, bool showErrors, OutputHost& host)
{
    std::string temp(trimmed(result.Text));
    if (!result.Parameters.empty() && choice.FileIncludeParameters)
        temp = result.Parameters + std::string(CRLF) + temp;
    if (temp.empty())
        return;
    // Outside the catch below: a directory that cannot be made ends the run.
    std::string directory = ExtractFileDir(choice.ResultFile);
    if (!directoryExists(directory))
        ForceDirectories(directory);
    try {
        AppendLineToFile(choice.ResultFile, temp);
    } catch (const Error& error) {
        if (showErrors)
            host.showErrorBox(error.message());
    }
}

} // namespace

void OutputStep(
    const OutputChoice& choice, const OutputResult& result, bool showErrors, OutputHost& host)
{
    switch (choice.Action) {
    case OutputAction::SaveToDirectory:
        saveToDirectory(choice, result);
        break;
    case OutputAction::AppendToFile:
        appendToFile(choice, result, showErrors, host);
        break;
    case OutputAction::ShowResults:
        host.showResultsWindow(result.Text, result.Url, result.ProxyLabel);
        break;
    case OutputAction::None:
        break;
    }
}

std::string UniqueFileName(const std::string& fileName)
{
    if (!pathExists(fileName))
        return fileName;
    size_t nameStart = fileName.rfind('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        dot = fileName.size();
    std::string stem = fileName.substr(0, dot);
    std::string extension = fileName.substr(dot);
    for (unsigned long n = 2;; ++n) {
        std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
        if (!pathExists(candidate))
            return candidate;
    }
}

void AppendLineToFile(const std::string& fileName, const std::string& text)
{
    FileHandle file(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (file.get() < 0)
        raiseFileError("EFOpenError", "Cannot open file", fileName);
    std::string line = text;
    line += CRLF;
    if (!writeAll(file.get(), line) || !file.close())
        raiseFileError("EWriteError", "Cannot write file", fileName);
}

} // namespace pollinet
