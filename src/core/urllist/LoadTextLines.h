#pragma once

#include "core/common/TextDecoding.h"

#include <string>
#include <vector>

namespace pollinet {

// The file's lines (split at CR LF, CR or LF), read in the given encoding unless a byte-order
// mark says otherwise. Raises when the file cannot be opened or a byte is invalid in the encoding.
std::vector<std::string> loadTextLines(const std::string& fileName, TextEncoding encoding);

// The lines of a text file the tool reads for its editors: UTF-8, else ANSI, a byte-order mark
// deciding. Raises only when the file cannot be read.
std::vector<std::string> loadTextLinesWithFallback(const std::string& fileName);

} // namespace pollinet
