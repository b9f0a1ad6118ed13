/*
 * Converts between lists of URLs and clipboard text, one URL per line. Copying ends each URL with
 * CR LF, while pasting and log reading split the text into lines and skip those that give no URL.
 */
#include "core/urllist/ClipboardText.h"

#include "core/common/Text.h"

#include <algorithm>

namespace pollinet {

std::string copyUrlsText(const UrlItemList& items, std::vector<size_t> rows)
{
    // Sorting restores list order and puts repeated rows side by side, which unique needs to drop
    // them.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::string text;
    for (size_t row : rows) {
        // The rows are sorted, so once one is past the end the rest are too.
        if (row >= items.size())
            break;
        text += items[row].url();
        text += CRLF;
    }
    return text;
}

std::vector<UrlItem> itemsFromPastedText(std::string_view clipboardText)
{
    std::vector<UrlItem> items;
    for (const auto& line : splitLines(clipboardText)) {
        std::string_view url = trimmed(line);
        if (url.empty())
            continue;
        UrlItem& item = items.emplace_back();
        item.status = ItemStatus::New;
        item.url = url;
    }
    return items;
}

std::string extractLogUrl(std::string_view line)
{
    // The lower-cased copy serves the search only; its offsets also fit line, from which the URL
    // is cut with its case kept.
    std::string lower = asciiLower(line);
    size_t start = lower.find("http://");
    if (start == std::string::npos)
        start = lower.find("https://");
    if (start == std::string::npos)
        return "";
    size_t end = line.find(' ', start);
    return std::string(line.substr(start, end == std::string_view::npos ? end : end - start));
}

std::string copyLogUrlsText(std::string_view logText)
{
    std::string text;
    for (const auto& line : splitLines(logText)) {
        std::string found = extractLogUrl(line);
        std::string_view url = trimmed(found);
        if (url.empty())
            continue;
        text += url;
        text += CRLF;
    }
    return text;
}

} // namespace pollinet
