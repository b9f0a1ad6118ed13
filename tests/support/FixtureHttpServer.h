#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pollinet::test {

// One request as the fixture server received it.
struct RecordedRequest {
    std::string requestLine; // "GET /path?q=1 HTTP/1.1"
    std::string method;
    std::string target; // as on the request line: a path, or an absolute URL from a proxy
    std::string path; // the target's path without the query
    std::vector<std::string> headerLines; // as received, in order, without CR LF
    std::string body;
    std::string peerAddress;
    int peerPort = 0;
    int onConnection = 0; // how many requests came on its connection before it
    std::string tlsVersion; // "TLSv1.2", "TLSv1.3"; empty over plain TCP
    std::chrono::steady_clock::time_point receivedAt; // when its header had arrived

    // The values of every header of that name (any case), trimmed, in order.
    std::vector<std::string> headerValues(std::string_view name) const;
    // The first of them; empty when there is none.
    std::string header(std::string_view name) const;
};

// What the server answers to one request.
struct FixtureResponse {
    int status = 200;
    std::string reason = "OK";
    // "Name: value" lines. Content-Length and "Connection: close" are added unless given.
    std::vector<std::string> headerLines;
    std::string body; // not sent to a HEAD request
    // When set, these bytes are the whole answer, sent exactly as they are.
    std::optional<std::string> raw;
    // When set, only this many bytes of the answer are sent; the connection then stays silent
    // until the client closes it or the server stops.
    std::optional<size_t> stallAfter;
    // When not zero, the answer goes out one byte at a time with this pause before each byte.
    std::chrono::milliseconds pauseBetweenBytes { 0 };
    // When set, nothing is answered: the connection is reset (TCP RST).
    bool reset = false;
    // When set, these bytes follow the answer again and again until the client closes the
    // connection or the server stops: a body without end.
    std::optional<std::string> endlessTail;
    // When set, the answer says "Connection: keep-alive" and the connection waits for the
    // client's next request instead of closing.
    bool keepAlive = false;
    // With keepAlive: a request that says "Connection: close" is answered so and its connection
    // closed after the answer, as HTTP/1.1 servers do.
    bool closeWhenAsked = false;

    static FixtureResponse withText(std::string body, std::string contentType = "text/plain");
    static FixtureResponse withStatus(int status, std::string reason, std::string body = {});
    static FixtureResponse redirectTo(int status, std::string location);
    static FixtureResponse rawBytes(std::string bytes);
    static FixtureResponse connectionReset();
};

using FixtureHandler = std::function<FixtureResponse(const RecordedRequest&)>;

// TLS for every connection of a server.
struct FixtureTls {
    std::string certificateFile; // PEM, the leaf first
    std::string keyFile;
    int maxVersion = 0; // TLS1_2_VERSION and the like; 0 leaves OpenSSL's highest
};

// An HTTP/1.1 (or HTTPS) server on 127.0.0.1 for tests: it answers from a table of routes and
// records every request with its exact header lines and body. One request per connection; the
// answer closes it, unless it keeps the connection alive. Everything stops, and every connection is
// closed, when the object goes.
//
//     FixtureHttpServer server; // or server(certificates.serverTls()) for HTTPS
//     server.route("/page", [](const RecordedRequest&) {
//         return FixtureResponse::withText("<p>hi</p>", "text/html; charset=utf-8");
//     });
//     ... request server.url("/page?q=1") ...
//     EXPECT_EQ(server.lastRequest().header("User-Agent"), "Agent");
class FixtureHttpServer {
public:
    explicit FixtureHttpServer(std::optional<FixtureTls> tls = std::nullopt);
    ~FixtureHttpServer();
    FixtureHttpServer(const FixtureHttpServer&) = delete;
    FixtureHttpServer& operator=(const FixtureHttpServer&) = delete;

    // Answers requests whose path is exactly this one (the query is not compared). A later
    // route for the same path replaces the earlier one.
    void route(const std::string& path, FixtureHandler handler);
    // Answers the requests no route takes; by default 404 Not Found.
    void fallback(FixtureHandler handler);

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT"
    std::string baseUrl() const;
    // baseUrl() + pathAndQuery, which starts with "/".
    std::string url(std::string_view pathAndQuery) const;

    std::vector<RecordedRequest> requests() const;
    size_t requestCount() const;
    RecordedRequest lastRequest() const; // raises when there is none

private:
    struct Tls;
    void acceptLoop();
    void serve(int fd, std::string peerAddress, int peerPort);
    FixtureHandler handlerFor(const std::string& path) const;
    void joinFinishedThreads(); // called with mutex_ held

    std::unique_ptr<Tls> tls_;
    int listenFd_ = -1;
    int port_ = 0;
    bool stopping_ = false; // guarded by mutex_

    mutable std::mutex mutex_;
    std::map<std::string, FixtureHandler> routes_; // guarded by mutex_
    FixtureHandler fallback_; // guarded by mutex_
    std::vector<RecordedRequest> requests_; // guarded by mutex_
    std::vector<int> openConnections_; // guarded by mutex_
    std::vector<std::thread> connectionThreads_; // guarded by mutex_
    std::vector<std::thread::id> finishedThreads_; // guarded by mutex_; joined at the next accept
    std::thread acceptThread_;
};

} // namespace pollinet::test
