/*
 * Reads a whole file, decodes it and then splits it; decoding comes first because in UTF-16 a CR
 * or LF byte can be half of another character.
 */
#include "core/urllist/LoadTextLines.h"

#include "core/common/FileContent.h"
#include "core/common/Text.h"

namespace pollinet {

std::vector<std::string> loadTextLines(const std::string& fileName, TextEncoding encoding)
{
    return splitLines(decodeText(readFileBytes(fileName), encoding));
}

std::vector<std::string> loadTextLinesWithFallback(const std::string& fileName)
{
    return splitLines(decodeTextWithFallback(readFileBytes(fileName)));
}

} // namespace pollinet
