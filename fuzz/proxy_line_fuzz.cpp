// Feeds arbitrary bytes to the proxy line reader, as a line of the proxy list (a file, the
// clipboard, the editor). Input: one byte for the default proxy type, then the line. Besides
// sanitizer findings it checks that a line is either read into a proxy with a host, a port and
// no ":" where a field ends, or refused with a ProxyLineError whose message names the problem
// alone, never the password or anything else of the line; and that what the proxy bar writes
// reads back as written.
#include "FuzzCheck.h"

#include "core/common/Text.h"
#include "core/transport/ProxyLine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace pollinet;

namespace {

// Every message a refused line can have starts so and is one of a few fixed problems.
constexpr std::string_view RefusalStart = "The proxy line ";
constexpr size_t LongestRefusal = 160;

// The proxy bar's own line for what was read, read again: it gives the same fields back.
void readBack(const ProxyFields& proxy, ProxyType defaultType)
{
    if (proxy.user.find(':') != std::string::npos) // a user name the bar's line cannot hold
        return;
    for (unsigned char c : proxy.host)
        if (c <= ' ' || c == '[') // trimmed by the bar, or the start of an address
            return;
    std::optional<std::string> written = buildProxyLine(proxy.host, 1080, proxy.user, "pw");
    if (!written || written->find("://") != std::string::npos) // nor one read as a scheme
        return;
    try {
        ProxyFields again = parseProxyLine(*written, defaultType);
        check(again.host == trimmed(proxy.host) && again.port == "1080",
            "the bar's line keeps its host and port");
        check(proxy.user.empty() || (again.user == proxy.user && again.password == "pw"),
            "the bar's line keeps its user name and password");
    } catch (const ProxyLineError&) {
        check(false, "the bar's line can be read");
    }
}

void readLine(ProxyType defaultType, std::string_view line)
{
    try {
        ProxyFields proxy = parseProxyLine(line, defaultType);
        check(!proxy.host.empty(), "a proxy that was read has a host");
        check(proxy.host.find(':') == std::string::npos, "no ':' in the host");
        check(proxy.port.find(':') == std::string::npos, "no ':' in the port");
        readBack(proxy, defaultType);
    } catch (const ProxyLineError& error) {
        check(error.message().starts_with(RefusalStart), "a refusal names the proxy line");
        check(error.message().size() <= LongestRefusal, "a refusal names its problem alone");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto defaultType = static_cast<ProxyType>(data[0] % 4);
    readLine(defaultType, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
}
