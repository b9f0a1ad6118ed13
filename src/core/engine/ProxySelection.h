#pragma once

#include "core/common/Error.h"
#include "core/transport/Transport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// The text before the first "://", lower-cased; empty when the line holds none.
std::string proxyScheme(std::string_view line);
// The text after the first "://"; the whole line when it holds none.
std::string stripProxyScheme(std::string_view line);

// The proxy type a scheme word stands for; nothing for a word not in the table.
std::optional<ProxyType> proxyTypeOfScheme(std::string_view scheme);

// A proxy line from which no proxy host can be read. Its request fails rather than go out without
// a proxy, which would show the target the user's own address. The message names the problem,
// never the line (which may hold a password).
class ProxyLineError : public Error {
public:
    // lineNumber: counted from 1; 0 when the line stands alone.
    explicit ProxyLineError(const std::string& problem, std::int32_t lineNumber = 0);
    const std::string& problem() const noexcept { return problem_; }

private:
    std::string problem_;
};

// The proxy one line gives: its type from the scheme, else defaultType; host, port, user and
// password from the fields after it. Fields the line does not supply keep "0", "", "". Raises
// ProxyLineError for a line with no ":" after its scheme, an empty host, or an address written
// with colons.
ProxyFields parseProxyLine(std::string_view line, ProxyType defaultType);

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
