#include "support/FixtureHttpServer.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace pollinet::test {

namespace {

// Compared before each read, so the data may pass it by up to one buffer.
constexpr size_t HeaderLimit = 1024 * 1024;
// Bounds the silent and endless answers, so that a client that never gives up cannot hold its
// thread for good.
constexpr auto LongestStall = std::chrono::seconds(60);
// Longest wait in a poll before the stop flag is looked at again, in milliseconds.
constexpr int PollStepMs = 100;

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Strips spaces and the control characters below them. Without the cast, bytes from 128 up would
// be negative where char is signed and would count as blank.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

// Case is ignored, so a handler's "content-length: 5" also keeps the default header from being
// added.
bool hasHeader(const std::vector<std::string>& lines, std::string_view name)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        size_t colon = line.find(':');
        return colon != std::string::npos && lower(trim(line.substr(0, colon))) == lower(name);
    });
}

// One accepted connection, plain or TLS.
class Link {
public:
    // Takes over the SSL object but not the descriptor, which serve() closes after the link is
    // gone.
    Link(int fd, SSL* ssl)
        : fd_(fd)
        , ssl_(ssl)
    {
    }
    ~Link()
    {
        if (ssl_) {
            SSL_shutdown(ssl_);
            SSL_free(ssl_);
        }
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Above 0 is a number of bytes; 0 or less means the end or a failure, which the callers treat
    // alike.
    long read(char* buffer, size_t size)
    {
        if (ssl_) {
            int got = SSL_read(ssl_, buffer, static_cast<int>(size));
            return got > 0 ? got : -1;
        }
        return ::recv(fd_, buffer, size, 0);
    }

    bool writeAll(std::string_view bytes)
    {
        while (!bytes.empty()) {
            // A send may take only part of the bytes, so the loop goes on with the rest.
            // MSG_NOSIGNAL turns a peer that hung up into an error return; SSL_write has no such
            // flag and relies on the constructor ignoring SIGPIPE.
            long sent = ssl_ ? SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()))
                             : ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }

private:
    int fd_;
    SSL* ssl_;
};

// Reads up to the blank line that ends the headers, then as many body bytes as Content-Length
// names. Gives nothing when the peer closes, stays silent past the receive limit or sends too long
// a head; the caller then ends the connection.
std::optional<RecordedRequest> readRequest(Link& link)
{
    std::string data;
    char buffer[16384];
    size_t headerEnd;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > HeaderLimit)
            return std::nullopt;
        long got = link.read(buffer, sizeof buffer);
        if (got <= 0)
            return std::nullopt;
        data.append(buffer, static_cast<size_t>(got));
    }
    RecordedRequest request;
    std::string_view head(data.data(), headerEnd);
    size_t lineEnd = head.find("\r\n");
    request.requestLine = std::string(head.substr(0, lineEnd));
    // Each round starts just after the previous line end. The last header has none after it and
    // takes the rest of the head; a request without headers skips the loop.
    while (lineEnd != std::string_view::npos) {
        size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        request.headerLines.emplace_back(head.substr(
            start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start));
    }
    // In "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // 4, "/a?x=1", and the path becomes "/a".
    size_t firstSpace = request.requestLine.find(' ');
    size_t secondSpace = request.requestLine.find(' ', firstSpace + 1);
    request.method = request.requestLine.substr(0, firstSpace);
    request.target = request.requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    std::string path = request.target;
    if (size_t scheme = path.find("://"); scheme != std::string::npos) // absolute form
        path = path.substr(std::min(path.find('/', scheme + 3), path.size()));
    request.path = path.substr(0, path.find('?'));

    // The reads for the head may already have brought in the start of the body.
    request.body = data.substr(headerEnd + 4);
    size_t length = 0;
    if (std::string value = request.header("Content-Length"); !value.empty())
        length = std::stoul(value);
    while (request.body.size() < length) {
        long got = link.read(buffer, sizeof buffer);
        if (got <= 0)
            return std::nullopt;
        request.body.append(buffer, static_cast<size_t>(got));
    }
    // Bytes past the announced length are dropped, so a client has to wait for the answer before
    // it sends its next request.
    request.body.resize(length);
    return request;
}

std::string responseBytes(const FixtureResponse& response, bool headRequest)
{
    // Raw bytes replace the whole answer: no status line or header is added.
    if (response.raw)
        return *response.raw;
    std::string bytes = "HTTP/1.1 " + std::to_string(response.status);
    if (!response.reason.empty())
        bytes += " " + response.reason;
    bytes += "\r\n";
    for (const auto& line : response.headerLines)
        bytes += line + "\r\n";
    // A header the handler set itself wins, so a test can announce a length that differs from the
    // body's.
    if (!hasHeader(response.headerLines, "Content-Length"))
        bytes += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    if (!hasHeader(response.headerLines, "Connection"))
        bytes += response.keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    bytes += "\r\n";
    // The answer to HEAD still names the length of the body it leaves out.
    if (!headRequest)
        bytes += response.body;
    return bytes;
}

// Sends the tail again and again until the peer closes the connection or the server stops, for
// a bounded time.
void sendEndlessly(Link& link, const std::string& tail, const bool& stopping, std::mutex& mutex)
{
    auto until = std::chrono::steady_clock::now() + LongestStall;
    while (std::chrono::steady_clock::now() < until) {
        {
            // The destructor sets the flag from another thread, hence the lock. It is given up
            // before sending, so a slow client does not hold up the rest of the server.
            std::lock_guard lock(mutex);
            if (stopping)
                return;
        }
        if (!link.writeAll(tail))
            return;
    }
}

// Waits until the peer closes the connection or the server stops, for a bounded time.
void holdSilently(int fd, const bool& stopping, std::mutex& mutex)
{
    auto until = std::chrono::steady_clock::now() + LongestStall;
    while (std::chrono::steady_clock::now() < until) {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
        }
        pollfd watch { fd, POLLIN, 0 };
        if (::poll(&watch, 1, PollStepMs) > 0) {
            char byte;
            // MSG_PEEK leaves the byte unread; 0 or less means the peer has closed or the
            // connection failed.
            if (::recv(fd, &byte, 1, MSG_PEEK) <= 0)
                return;
            // The client sent more: it is not waiting for us any longer than we wait for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(PollStepMs));
        }
    }
}

} // namespace

// Owns the TLS context. SSL_CTX_free accepts null, so a context that could not be created needs no
// check.
struct FixtureHttpServer::Tls {
    SSL_CTX* context = nullptr;
    ~Tls() { SSL_CTX_free(context); }
};

// One value for each matching line, in the order received, so a header sent twice gives two.
std::vector<std::string> RecordedRequest::headerValues(std::string_view name) const
{
    std::vector<std::string> values;
    for (const auto& line : headerLines) {
        size_t colon = line.find(':');
        if (colon != std::string::npos && lower(trim(line.substr(0, colon))) == lower(name))
            values.emplace_back(trim(std::string_view(line).substr(colon + 1)));
    }
    return values;
}

// An absent header and one with a blank value both give an empty string; headerValues tells them
// apart.
std::string RecordedRequest::header(std::string_view name) const
{
    auto values = headerValues(name);
    return values.empty() ? std::string() : values.front();
}

FixtureResponse FixtureResponse::withText(std::string body, std::string contentType)
{
    FixtureResponse response;
    response.headerLines.push_back("Content-Type: " + contentType);
    response.body = std::move(body);
    return response;
}

FixtureResponse FixtureResponse::withStatus(int status, std::string reason, std::string body)
{
    FixtureResponse response;
    response.status = status;
    response.reason = std::move(reason);
    response.body = std::move(body);
    return response;
}

FixtureResponse FixtureResponse::redirectTo(int status, std::string location)
{
    FixtureResponse response;
    response.status = status;
    response.reason = "Redirect";
    response.headerLines.push_back("Location: " + location);
    response.body = "redirect body";
    return response;
}

FixtureResponse FixtureResponse::rawBytes(std::string bytes)
{
    FixtureResponse response;
    response.raw = std::move(bytes);
    return response;
}

// serve() sends none of this answer and closes the connection with a reset.
FixtureResponse FixtureResponse::connectionReset()
{
    FixtureResponse response;
    response.reset = true;
    return response;
}

FixtureHttpServer::FixtureHttpServer(std::optional<FixtureTls> tls)
{
    std::signal(SIGPIPE, SIG_IGN); // a client that hangs up must not end the test run
    fallback_
        = [](const RecordedRequest&) { return FixtureResponse::withStatus(404, "Not Found"); };
    if (tls) {
        tls_ = std::make_unique<Tls>();
        tls_->context = SSL_CTX_new(TLS_server_method());
        if (!tls_->context
            || SSL_CTX_use_certificate_chain_file(tls_->context, tls->certificateFile.c_str()) != 1
            || SSL_CTX_use_PrivateKey_file(tls_->context, tls->keyFile.c_str(), SSL_FILETYPE_PEM)
                != 1)
            throw std::runtime_error("fixture server: cannot load " + tls->certificateFile);
        // 0 leaves the highest version to the TLS library's own settings.
        if (tls->maxVersion != 0)
            SSL_CTX_set_max_proto_version(tls_->context, tls->maxVersion);
    }

    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The port stays 0, which lets the system pick a free one, so several servers can run at once.
    // getsockname then tells which it was.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listenFd_, 128) != 0
        || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("fixture server: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // Started last, because the loop uses the socket, the TLS context and the handlers from its
    // first connection on.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

FixtureHttpServer::~FixtureHttpServer()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        ::shutdown(listenFd_, SHUT_RDWR); // wakes the accept loop at once
        for (int fd : openConnections_)
            ::shutdown(fd, SHUT_RDWR);
    }
    // Joined first, since only the accept loop adds connection threads; after this the list cannot
    // grow.
    acceptThread_.join();
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock but joined without it: each connection thread needs the mutex
        // to finish, so joining while holding it would never end.
        threads.swap(connectionThreads_);
    }
    for (auto& thread : threads)
        thread.join();
    ::close(listenFd_);
}

// The path is matched exactly and without its query; a second handler for the same path replaces
// the first.
void FixtureHttpServer::route(const std::string& path, FixtureHandler handler)
{
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(handler);
}

void FixtureHttpServer::fallback(FixtureHandler handler)
{
    std::lock_guard lock(mutex_);
    fallback_ = std::move(handler);
}

std::string FixtureHttpServer::baseUrl() const
{
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::string FixtureHttpServer::url(std::string_view pathAndQuery) const
{
    return baseUrl() + std::string(pathAndQuery);
}

std::vector<RecordedRequest> FixtureHttpServer::requests() const
{
    std::lock_guard lock(mutex_);
    // A copy, as connection threads may add requests while the test looks at them.
    return requests_;
}

size_t FixtureHttpServer::requestCount() const
{
    std::lock_guard lock(mutex_);
    return requests_.size();
}

RecordedRequest FixtureHttpServer::lastRequest() const
{
    std::lock_guard lock(mutex_);
    if (requests_.empty())
        throw std::runtime_error("fixture server: no request received");
    return requests_.back();
}

// Returns a copy of the handler, so it runs without the lock: it may be slow or call the server's
// own methods.
FixtureHandler FixtureHttpServer::handlerFor(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    auto found = routes_.find(path);
    return found != routes_.end() ? found->second : fallback_;
}

void FixtureHttpServer::acceptLoop()
{
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        pollfd watch { listenFd_, POLLIN, 0 };
        if (::poll(&watch, 1, PollStepMs) <= 0)
            continue;
        sockaddr_in peer {};
        socklen_t size = sizeof peer;
        int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        timeval limit { 10, 0 }; // no test waits longer on a client that stops talking
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        char address[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &peer.sin_addr, address, sizeof address);
        std::lock_guard lock(mutex_);
        // The destructor may have run through the open connections since the check above. It would
        // not wake this one, so it is closed here.
        if (stopping_) {
            ::close(fd);
            return;
        }
        // Called with the mutex held, which it does not take itself.
        joinFinishedThreads();
        openConnections_.push_back(fd);
        // The lock is still held, so even a connection that ends at once cannot reach its cleanup
        // in serve() before both lists know it.
        connectionThreads_.emplace_back(
            [this, fd, address = std::string(address), port = ntohs(peer.sin_port)] {
                serve(fd, address, port);
            });
    }
}

// Keeps ended threads from piling up over many connections. Only the accept loop calls it, so no
// thread ever joins itself.
void FixtureHttpServer::joinFinishedThreads()
{
    // A finished thread has only to leave serve() after giving up the lock, so joins are short.
    for (auto id : finishedThreads_) {
        auto finished = std::find_if(connectionThreads_.begin(), connectionThreads_.end(),
            [&](const std::thread& thread) { return thread.get_id() == id; });
        if (finished != connectionThreads_.end()) {
            finished->join();
            connectionThreads_.erase(finished);
        }
    }
    finishedThreads_.clear();
}

void FixtureHttpServer::serve(int fd, std::string peerAddress, int peerPort)
{
    SSL* ssl = nullptr;
    if (tls_) {
        ssl = SSL_new(tls_->context);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) != 1) {
            ERR_clear_error();
            SSL_free(ssl);
            ssl = nullptr;
        }
    }
    if (!tls_ || ssl) {
        Link link(fd, ssl);
        for (int onConnection = 0; auto request = readRequest(link); ++onConnection) {
            request->peerAddress = peerAddress;
            request->peerPort = peerPort;
            request->onConnection = onConnection;
            request->receivedAt = std::chrono::steady_clock::now();
            if (ssl)
                request->tlsVersion = SSL_get_version(ssl);
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(*request);
            }
            FixtureResponse response = handlerFor(request->path)(*request);
            if (response.closeWhenAsked
                && lower(request->header("Connection")).find("close") != std::string::npos)
                response.keepAlive = false;
            std::string bytes = responseBytes(response, request->method == "HEAD");
            if (response.reset) {
                linger abort { 1, 0 }; // closing now sends RST instead of FIN
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            } else if (response.stallAfter) {
                link.writeAll(std::string_view(bytes).substr(0, *response.stallAfter));
                holdSilently(fd, stopping_, mutex_);
            } else if (response.pauseBetweenBytes.count() > 0) {
                for (char byte : bytes) {
                    std::this_thread::sleep_for(response.pauseBetweenBytes);
                    if (!link.writeAll(std::string_view(&byte, 1)))
                        break;
                }
            } else if (response.endlessTail) {
                if (link.writeAll(bytes))
                    sendEndlessly(link, *response.endlessTail, stopping_, mutex_);
            } else {
                link.writeAll(bytes);
                if (response.keepAlive)
                    continue;
            }
            break;
        }
    }
    std::lock_guard lock(mutex_);
    openConnections_.erase(std::find(openConnections_.begin(), openConnections_.end(), fd));
    finishedThreads_.push_back(std::this_thread::get_id());
    ::close(fd);
}

} // namespace pollinet::test
