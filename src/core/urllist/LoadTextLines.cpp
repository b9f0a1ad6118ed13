#include "core/urllist/LoadTextLines.h"

#include "core/common/FileContent.h"
#include "core/common/Text.h"

namespace pollinet {

std::vector<std::string> LoadTextLines(const std::string& fileName, TextEncoding encoding)
{
    return splitLines(DecodeText(readFileBytes(fileName), encoding));
}

std::vector<std::string> LoadTextLinesWithFallback(const std::string& fileName)
{
    return splitLines(DecodeTextWithFallback(readFileBytes(fileName)));
}

} // namespace pollinet
