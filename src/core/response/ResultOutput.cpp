#include "core/response/ResultOutput.h"

#include "core/common/Error.h"
#include "core/common/FileContent.h"
#include "core/common/FileSystem.h"
#include "core/common/Text.h"

#include <sys/stat.h>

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

void saveToDirectory(const OutputChoice& choice, const OutputResult& result)
{
    std::string text = choice.dirIncludeParameters
        ? result.parameters + std::string(CRLF) + result.text
        : result.text;
    std::vector<std::string> lines = splitLines(text);
    createDirectories(choice.resultDir);
    std::string fileName = uniqueFileName(withTrailingSlash(choice.resultDir) + "result.txt");
    writeFileBytes(fileName, joinLinesCrLf(lines));
}

void appendToFile(
    const OutputChoice& choice, const OutputResult& result, bool showErrors, OutputEvents& events)
{
    std::string text(trimmed(result.text));
    if (!result.parameters.empty() && choice.fileIncludeParameters)
        text = result.parameters + std::string(CRLF) + text;
    if (text.empty())
        return;
    // Outside the catch below: a directory that cannot be made ends the run.
    std::string directory = parentDirectory(choice.resultFile);
    if (!directoryExists(directory))
        createDirectories(directory);
    try {
        appendLineToFile(choice.resultFile, text);
    } catch (const Error& error) {
        if (showErrors)
            events.errorToShow(error.message());
    }
}

} // namespace

void runOutputStep(
    const OutputChoice& choice, const OutputResult& result, bool showErrors, OutputEvents& events)
{
    switch (choice.action) {
    case OutputAction::SaveToDirectory:
        saveToDirectory(choice, result);
        break;
    case OutputAction::AppendToFile:
        appendToFile(choice, result, showErrors, events);
        break;
    case OutputAction::ShowResults:
        events.resultToShow(result.text, result.url, result.proxyLabel);
        break;
    case OutputAction::None:
        break;
    }
}

std::string uniqueFileName(const std::string& fileName)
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

void appendLineToFile(const std::string& fileName, const std::string& text)
{
    std::string line;
    line.reserve(text.size() + CRLF.size());
    line += text;
    line += CRLF;
    appendFileBytes(fileName, line);
}

} // namespace pollinet
