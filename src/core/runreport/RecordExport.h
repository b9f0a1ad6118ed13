#pragma once

#include "core/runreport/RunRecordTable.h"

#include <string>
#include <vector>

namespace pollinet {

// The rows of a run's records, in the order given, as a report exports them: CSV (a header line,
// then one line per row, fields quoted as the list files quote them, CR LF, UTF-8 with a
// byte-order mark) or JSON lines (one object per row, LF; invalid UTF-8 replaced).
std::string recordsAsCsv(
    const RunRecordTable& table, const std::vector<size_t>& rows, char separator);
std::string recordsAsJsonLines(const RunRecordTable& table, const std::vector<size_t>& rows);

} // namespace pollinet
