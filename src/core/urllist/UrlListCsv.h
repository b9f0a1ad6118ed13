#pragma once

#include "core/common/FileContent.h"
#include "core/urllist/UrlItemList.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// The field as written: between double quotes, inner quotes doubled, when it holds the separator,
// a double quote, a CR or an LF; otherwise as it is.
std::string quoteCsvField(std::string_view field, char separator);

// The fields of one line. Spaces are ordinary characters; a quoted field ends at a lone quote, or
// at the end of the line when none follows; text after a closing quote starts the next field; a
// separator at the very end adds an empty field; an empty line has no fields.
std::vector<std::string> splitCsvLine(std::string_view line, char separator);

// One item per non-blank line of the text, status "NEW", fields 1 to 22 in list order (missing
// ones empty, extra ones ignored). A quoted field that the writer spread over several lines,
// because its value holds line breaks, is read back whole with those line breaks. Parsed in one
// pass straight into the list's packed storage.
UrlItemList parseUrlListCsv(std::string_view text, char separator);

// Appends every item of the file to the list (UTF-8 or UTF-16 by byte-order mark, else
// UTF-8, else ANSI). Raises when the file cannot be read, or is not of the kinds taken.
void loadUrlListCsv(const std::string& fileName, char separator, UrlItemList& list,
    FileKinds kinds = FileKinds::Any);

// Whether to keep the record at this position: 0-based, counting the records that make items.
using CsvRecordFilter = std::function<bool(size_t position)>;

// The items of the text's records that `keep` accepts, read as parseUrlListCsv reads them, their
// positions appended to `positions`. The records left out are passed over without being stored,
// so a small part of a large list costs little more than reading the text.
UrlItemList parseUrlListCsvRecords(std::string_view text, char separator,
    const CsvRecordFilter& keep, std::vector<size_t>& positions);

// Replaces the file with the items as UTF-8 CSV with a byte-order mark. Raises
// when the file cannot be written.
void saveUrlListCsv(const std::string& fileName, const UrlItemList& items, char separator);

} // namespace pollinet
