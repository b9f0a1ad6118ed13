#pragma once

#include "core/urllist/UrlItem.h"
#include "core/urllist/UrlItemList.h"

#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// Copy URLs: url of each given row in list order (empty URLs included), each followed by CR LF.
// Rows past the end are passed over; the caller refuses an empty selection.
std::string copyUrlsText(const UrlItemList& items, std::vector<size_t> rows);

// Paste URLs: one "NEW" item per line of the text (CR LF, CR or LF), its URL the trimmed line;
// blank lines give nothing.
std::vector<UrlItem> itemsFromPastedText(std::string_view clipboardText);

// The first URL of an error-log line: from "http://" (looked for first, in any case) or else
// "https://", up to the next space or the end of the line; empty when there is neither.
std::string extractLogUrl(std::string_view line);

// Copy URLs of the log: the trimmed URL of every log line that has one, each followed by CR LF.
std::string copyLogUrlsText(std::string_view logText);

} // namespace pollinet
