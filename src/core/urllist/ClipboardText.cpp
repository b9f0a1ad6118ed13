#include "core/urllist/ClipboardText.h"

#include "core/common/Text.h"

#include <algorithm>

namespace pollinet {

std::string CopyUrlsText(const std::vector<TMyRecord>& records, std::vector<size_t> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::string text;
    for (size_t row : rows) {
        if (row >= records.size())
            break;
        text += records[row].FUrl;
        text += CRLF;
    }
    return text;
}

std::vector<TMyRecord> PasteUrlsRecords(std::string_view clipboardText)
{
    std::vector<TMyRecord> records;
    for (const auto& line : splitLines(clipboardText)) {
        std::string_view url = trimmed(line);
        if (url.empty())
            continue;
        TMyRecord& record = records.emplace_back();
        record.FDurum = StatusNew;
        record.FUrl = url;
    }
    return records;
}

std::string ExtractLogUrl(std::string_view line)
{
    std::string lower = asciiLower(line);
    size_t start = lower.find("http://");
    if (start == std::string::npos)
        start = lower.find("https://");
    if (start == std::string::npos)
        return "";
    size_t end = line.find(' ', start);
    return std::string(line.substr(start, end == std::string_view::npos ? end : end - start));
}

std::string CopyLogUrlsText(std::string_view logText)
{
    std::string text;
    for (const auto& line : splitLines(logText)) {
        std::string found = ExtractLogUrl(line);
        std::string_view url = trimmed(found);
        if (url.empty())
            continue;
        text += url;
        text += CRLF;
    }
    return text;
}

} // namespace pollinet
