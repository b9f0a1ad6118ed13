#pragma once

#include "core/transport/ProxyLine.h"
#include "core/transport/Transport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// "type://host:port", without user or password.
std::string proxyAddress(const ProxyFields& proxy);
// "Proxy: " and the address; "Proxy: None" for none.
std::string proxyLabel(std::string_view address);
// "Proxy: type://host:port" while a proxy list is in use, else "Proxy: None".
std::string proxyLabel(bool proxyListInUse, const ProxyFields& proxy);

// The proxy editor's lines without those that are empty or hold only spaces and control
// characters; the others stay exactly as typed.
std::vector<std::string> removeBlankLines(const std::vector<std::string>& lines);

// Strict rotation over the proxy editor's lines, shared by every worker of a run. Lives on the UI
// thread: picks are serialised there, so it needs no lock.
class ProxyRotation {
public:
    // At START: lastIndex = the line count after blank-line removal, minus 1.
    void reset(std::int32_t lastIndex, ProxyType defaultType);

    // The next proxy. lineAt answers line i of the editor as it is now; a line that no longer
    // exists raises, which ends the run. A line without a readable host raises ProxyLineError
    // with its number, after the rotation has moved past it.
    ProxyFields pick(const std::function<std::optional<std::string>(std::int32_t)>& lineAt);

private:
    std::int32_t proxyIndex_ = 0;
    std::int32_t proxyLastIndex_ = -1;
    ProxyType defaultType_ = ProxyType::Http;
};

} // namespace pollinet
