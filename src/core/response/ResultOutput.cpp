#include "core/response/ResultOutput.h"

#include "core/common/Error.h"
#include "core/common/FileContent.h"
#include "core/common/FileSystem.h"
#include "core/common/Text.h"

namespace pollinet {

namespace {

void saveToDirectory(const OutputChoice& choice, const OutputResult& result)
{
    std::string text = choice.dirIncludeParameters
        ? result.parameters + std::string(CRLF) + result.text
        : result.text;
    // Splitting and joining again gives each line end the same CR LF form, whichever one the text
    // came with.
    std::vector<std::string> lines = splitLines(text);
    createDirectories(choice.resultDir);
    createUniqueFile(withTrailingSlash(choice.resultDir) + "result.txt", joinLinesCrLf(lines));
}

std::optional<Error> appendToFile(
    const OutputChoice& choice, const OutputResult& result, bool showErrors, OutputEvents& events)
{
    // Trimmed before the parameters go in front, so a blank result with parameters to include is
    // still recorded, while one without them writes nothing.
    std::string text(trimmed(result.text));
    if (!result.parameters.empty() && choice.fileIncludeParameters)
        text = result.parameters + std::string(CRLF) + text;
    if (text.empty())
        return std::nullopt;
    // Outside the catch below: a directory that cannot be made ends the run.
    std::string directory = parentDirectory(choice.resultFile);
    if (!isDirectory(directory))
        createDirectories(directory);
    try {
        appendLineToFile(choice.resultFile, text);
    } catch (const Error& error) {
        // showErrors decides only about the box; the error goes back to the caller in both cases.
        if (showErrors)
            events.errorToShow(error.message());
        return error;
    }
    return std::nullopt;
}

} // namespace

std::optional<Error> runOutputStep(
    const OutputChoice& choice, const OutputResult& result, bool showErrors, OutputEvents& events)
{
    switch (choice.action) {
    case OutputAction::SaveToDirectory:
        saveToDirectory(choice, result);
        break;
    case OutputAction::AppendToFile:
        return appendToFile(choice, result, showErrors, events);
    case OutputAction::ShowResults:
        events.resultToShow(result.text, result.url, result.proxyLabel);
        break;
    case OutputAction::None:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> checkOutputDirectory(const OutputChoice& choice)
{
    std::string directory;
    if (choice.action == OutputAction::SaveToDirectory)
        directory = choice.resultDir;
    else if (choice.action == OutputAction::AppendToFile)
        directory = parentDirectory(choice.resultFile);
    else
        return std::nullopt;
    createDirectories(directory);
    if (isDirectoryWritable(directory))
        return std::nullopt;
    return std::string("Directory is not writable!") + '\r' + '\r' + directory;
}

void appendLineToFile(const std::string& fileName, const std::string& text)
{
    // Built whole first, so that text and line end go to appendFileBytes in one call.
    std::string line;
    line.reserve(text.size() + CRLF.size());
    line += text;
    line += CRLF;
    appendFileBytes(fileName, line);
}

} // namespace pollinet
