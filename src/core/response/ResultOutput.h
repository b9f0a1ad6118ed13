#pragma once

#include "core/response/ErrorBox.h"

#include <string>

namespace pollinet {

// The "Action:" row as it stands when a result is handled (not a run snapshot).
enum class OutputAction { SaveToDirectory, AppendToFile, ShowResults, None };

struct OutputChoice {
    OutputAction action = OutputAction::None;
    std::string resultDir; // EditDir
    std::string resultFile; // EditFile
    bool dirIncludeParameters = false; // "Include Parameters" of the directory row
    bool fileIncludeParameters = false; // "Include Parameters" of the file row
};

// One reduced result and what the output needs to know about its request.
struct OutputResult {
    std::string text; // text
    std::string url; // url, as stored
    std::string parameters; // encodedParameters
    std::string proxyLabel; // "Proxy: None" or "Proxy: type://host:port"
};

// What the output step asks of the front end.
class OutputHost {
public:
    virtual ~OutputHost() = default;
    // A new results window with the text, the URL label and the proxy label; does not wait.
    virtual void showResultsWindow(
        const std::string& text, const std::string& urlLabel, const std::string& proxyLabel)
        = 0;
    virtual void showErrorBox(const std::string& message) = 0;
};

// The output step, on the UI thread. Failures to create the result directory or save a result
// file raise (they end the run); a failed append is caught and shown only when showErrors is set.
void runOutputStep(
    const OutputChoice& choice, const OutputResult& result, bool showErrors, OutputHost& host);

// The name itself when no file has it, else "dir/name (n).ext" with the first free n from 2.
std::string uniqueFileName(const std::string& fileName);

// Appends text + CR LF as UTF-8 without a byte-order mark, creating the file when needed.
void appendLineToFile(const std::string& fileName, const std::string& text);

} // namespace pollinet
