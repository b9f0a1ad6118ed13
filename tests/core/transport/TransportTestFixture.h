/*
 * Lets a gtest case send GET, POST and HEAD requests through one HttpTransport, with a fixture
 * server beside it. Each helper writes the back end for its generation into the shared options,
 * then passes options and switches along, so whatever a test sets there holds for its later calls
 * too. gtest builds a new fixture object per test, so these members start afresh each time.
 */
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

// A fixture server and the options of a run, with calls through the transport the engine uses.
class TransportTest : public ::testing::Test {
protected:
    static BackEnd backEndOf(int generation)
    {
        return generation == 3 ? BackEnd::Tls13 : BackEnd::Tls12;
    }
    std::string get(int generation, const std::string& url, const ProxyFields& proxy = {})
    {
        options.backEnd = backEndOf(generation);
        return transport.httpGet(url, proxy, { options, switches });
    }
    std::string post(int generation, const std::string& url, const std::vector<std::string>& fields,
        const ProxyFields& proxy = {})
    {
        options.backEnd = backEndOf(generation);
        return transport.httpPost(url, proxy, fields, { options, switches });
    }
    std::string head(int generation, const std::string& url, const ProxyFields& proxy = {})
    {
        options.backEnd = backEndOf(generation);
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
