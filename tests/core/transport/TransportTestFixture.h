#pragma once

#include "core/common/Error.h"
#include "core/transport/DispatchingTransport.h"
#include "support/FixtureHttpServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pollinet::test {

// A fixture server and the options of a run, with calls through the transport the engine uses.
class TransportTest : public ::testing::Test {
protected:
    std::string get(int generation, const std::string& url, const ProxyFields& proxy = {})
    {
        options.OpenSSLGeneration = generation;
        return transport.HttpGet(url, proxy, {options, switches});
    }
    std::string post(int generation, const std::string& url,
                     const std::vector<std::string>& fields, const ProxyFields& proxy = {})
    {
        options.OpenSSLGeneration = generation;
        return transport.HttpPost(url, proxy, fields, {options, switches});
    }
    std::string head(int generation, const std::string& url, const ProxyFields& proxy = {})
    {
        options.OpenSSLGeneration = generation;
        return transport.HttpHead(url, proxy, {options, switches});
    }

    // The error the call raised; the test fails when it returned instead.
    template <typename Call> static Error failureOf(Call&& call)
    {
        try {
            std::string result = call();
            ADD_FAILURE() << "the call succeeded with: " << result.substr(0, 200);
        } catch (const Error& error) {
            return error;
        }
        return Error("", "");
    }

    FixtureHttpServer server;
    RequestOptions options;
    LiveSwitches switches;
    DispatchingTransport transport;
};

} // namespace pollinet::test
