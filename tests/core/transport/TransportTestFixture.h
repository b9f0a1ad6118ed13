#pragma once

#include "core/common/Error.h"
#include "core/transport/HttpTransport.h"
#include "support/FixtureHttpServer.h"
#include "support/ScopedTrustedRoots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pollinet::test {

using enum BackEnd;

inline constexpr BackEnd BothBackEnds[] = { OpenSslV1, OpenSslV3 };

// "OpenSSL v1" or "OpenSSL v3", as the Settings menu names the back end, for a test's trace.
inline std::string nameOf(BackEnd backEnd)
{
    return backEnd == OpenSslV3 ? "OpenSSL v3" : "OpenSSL v1";
}

// A fixture server and the options of a run, with calls through the transport the engine uses.
class TransportTest : public ::testing::Test {
protected:
    std::string get(BackEnd backEnd, const std::string& url, const ProxyFields& proxy = {})
    {
        options.backEnd = backEnd;
        return transport.httpGet(url, proxy, { options, switches });
    }
    std::string post(BackEnd backEnd, const std::string& url,
        const std::vector<std::string>& fields, const ProxyFields& proxy = {})
    {
        options.backEnd = backEnd;
        return transport.httpPost(url, proxy, fields, { options, switches });
    }
    std::string head(BackEnd backEnd, const std::string& url, const ProxyFields& proxy = {})
    {
        options.backEnd = backEnd;
        return transport.httpHead(url, proxy, { options, switches });
    }

    // The error the call raised; the test fails when it returned instead.
    template <typename Call> static Error failureOf(Call&& call)
    {
        try {
            std::string result = call();
            ADD_FAILURE() << "the call succeeded with: " << result.substr(0, 200);
        } catch (const Error& error) {
            // Only Error is caught; an exception of another type leaves the helper and gtest
            // reports it.
            return error;
        }
        // ADD_FAILURE does not end the function, so the caller still needs an Error to read.
        return Error("", "");
    }

    FixtureHttpServer server;
    RequestOptions options;
    TransportSwitches switches;
    HttpTransport transport;
};

} // namespace pollinet::test
