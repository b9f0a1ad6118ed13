#pragma once

#include "core/common/Error.h"
#include "core/response/ReportError.h"
#include "core/response/UniqueFileName.h"

#include <optional>
#include <string>

namespace pollinet {

// What becomes of each result (the "Action:" row).
enum class OutputAction { SaveToDirectory, AppendToFile, ShowResults, None };

// The "Action:" row as it stands when a result is handled (not a run snapshot).
struct OutputChoice {
    OutputAction action = OutputAction::None;
    std::string resultDir;
    std::string resultFile;
    bool dirIncludeParameters = false; // "Include Parameters" of the directory row
    bool fileIncludeParameters = false; // "Include Parameters" of the file row
};

// One reduced result and what the output needs to know about its request.
struct OutputResult {
    std::string text; // the reduced result
    std::string url; // the item's URL as stored
    std::string parameters; // the encoded query of the item's key slots
    std::string proxyLabel; // "Proxy: None" or "Proxy: type://host:port"
};

// What the output step tells the front end.
class OutputEvents {
public:
    virtual ~OutputEvents() = default;
    // A result to show in a window of its own, with its URL and proxy labels; nobody waits for it.
    virtual void resultToShow(
        const std::string& text, const std::string& urlLabel, const std::string& proxyLabel)
        = 0;
    // An error to show in an "ERROR" box; the caller waits until it has been seen.
    virtual void errorToShow(const std::string& message) = 0;
};

// START's check of the result directory for the chosen action: the text of the box to show when
// it cannot be written, nothing when the run may go on. An empty directory raises
// "Unable to create directory".
std::optional<std::string> checkOutputDirectory(const OutputChoice& choice);

// The output step, on the UI thread. Failures to create the result directory or save a result
// file raise (they end the run; a result file written in part is removed first). A failed append
// is caught, shown only when showErrors is set, and answered, so that the caller can log it: the
// run goes on, but the failure is not lost.
[[nodiscard]] std::optional<Error> runOutputStep(
    const OutputChoice& choice, const OutputResult& result, bool showErrors, OutputEvents& events);

// Appends text + CR LF as UTF-8 without a byte-order mark, creating the file when needed.
void appendLineToFile(const std::string& fileName, const std::string& text);

} // namespace pollinet
