#include "core/transport/InternationalHost.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/Text.h"

#include <idn2.h>

#include <algorithm>
#include <memory>

namespace pollinet {

namespace {

struct IdnFree {
    void operator()(char* text) const { idn2_free(text); }
};

} // namespace

std::string asciiHostName(std::string_view host)
{
    if (isAscii(host))
        return std::string(host);
    const std::string name(host);
    char* converted = nullptr;
    // As libcurl itself converts names: IDNA2008 with the UTS #46 mapping, then the older
    // transitional processing for a name the first refuses.
    int code = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(name.c_str()),
        reinterpret_cast<uint8_t**>(&converted), IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    if (code == IDN2_DISALLOWED)
        code = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(name.c_str()),
            reinterpret_cast<uint8_t**>(&converted), IDN2_TRANSITIONAL);
    std::unique_ptr<char, IdnFree> owned(converted);
    if (code != IDN2_OK)
        throw Error(errorkind::Url,
            "The host name \"" + name
                + "\" cannot be written in its IDNA form: " + idn2_strerror(code));
    return owned.get();
}

std::string withAsciiHost(std::string_view url)
{
    if (isAscii(url))
        return std::string(url);
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos)
        return std::string(url);
    const size_t authorityStart = schemeEnd + 3;
    const size_t authorityEnd = std::min(url.find_first_of("/?#", authorityStart), url.size());
    std::string_view authority = url.substr(authorityStart, authorityEnd - authorityStart);
    const size_t at = authority.rfind('@');
    const size_t hostStart = at == std::string_view::npos ? 0 : at + 1;
    if (authority.substr(hostStart).starts_with('['))
        return std::string(url); // an address, never a name
    const size_t hostEnd = std::min(authority.find(':', hostStart), authority.size());
    std::string_view host = authority.substr(hostStart, hostEnd - hostStart);
    if (isAscii(host))
        return std::string(url);
    return std::string(url.substr(0, authorityStart + hostStart)) + asciiHostName(host)
        + std::string(url.substr(authorityStart + hostEnd));
}

} // namespace pollinet
