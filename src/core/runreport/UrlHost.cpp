#include "core/runreport/UrlHost.h"

#include "core/common/Text.h"

namespace pollinet {

std::string urlHost(std::string_view url)
{
    std::string_view rest = trimmed(url);
    if (size_t scheme = rest.find("://"); scheme != std::string_view::npos)
        rest.remove_prefix(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = rest.rfind('@'); at != std::string_view::npos)
        rest.remove_prefix(at + 1);
    return asciiLower(rest);
}

} // namespace pollinet
