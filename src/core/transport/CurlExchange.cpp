#include "core/transport/CurlExchange.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/OpenFileLimit.h"
#include "core/common/Text.h"
#include "core/transport/ConnectionBudget.h"
#include "core/transport/ContentDecoder.h"
#include "core/transport/ParsedUrl.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

namespace pollinet {

namespace {

using Clock = std::chrono::steady_clock;

// Without a size limit, bodies announced as larger than this grow as they arrive instead of being
// reserved up front.
constexpr size_t LargestReservation = 512u * 1024 * 1024;

// Whoever closes a connection first keeps its port for a minute afterwards (TIME_WAIT). A server
// that said it closes the connection gets this long to do so before we close it ourselves, so the
// waiting port is its own and ours never run out.
constexpr int ServerCloseWaitMs = 200;

// A connection that could not be made for a shortage on this side is tried again after this
// pause, doubled each time up to the longest.
constexpr auto FirstShortagePause = std::chrono::milliseconds(5);
constexpr auto LongestShortagePause = std::chrono::milliseconds(200);
// How long a shortage is waited out when the request has no connect time-out of its own.
constexpr auto ShortageWaitWithoutTimeout = std::chrono::milliseconds(10000);

// Rounds down to whole megabytes: 1,500,000 bytes read as "1 MB".
std::string megabytes(size_t bytes)
{
    return std::to_string(bytes / (1024 * 1024)) + " MB";
}

// "1.2" for 1.2 MB, rounded up, so a request just past the limit never reads as 1.0.
std::string tenthsOfMegabytes(size_t bytes)
{
    const size_t tenths = (bytes * 10 + 1024 * 1024 - 1) / (1024 * 1024);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// The request line and header lines as they go out, nearly: what libcurl adds is a few lines.
size_t requestHeaderBytes(const ExchangeRequest& request)
{
    size_t bytes = request.url.size() + sizeof "GET  HTTP/1.1\r\n";
    for (const auto& line : request.headerLines)
        bytes += line.size() + 2;
    return bytes;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// Removes the easy handle from the multi handle before either is cleaned up.
class Attachment {
public:
    Attachment(CURLM* multi, CURL* easy)
        : multi_(multi)
        , easy_(easy)
    {
        // When this throws, the destructor does not run, so a handle that was never added is not
        // removed.
        if (curl_multi_add_handle(multi, easy) != CURLM_OK)
            throw Error(errorkind::Curl, "The request could not be started");
    }
    ~Attachment() { curl_multi_remove_handle(multi_, easy_); }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

private:
    CURLM* multi_;
    CURL* easy_;
};

// The value goes through C variadic arguments, so its type must be exactly what the option reads:
// a flag needs 1L, not 1, and a _LARGE option needs a curl_off_t.
template <typename Value> void setOption(CURL* easy, CURLoption option, Value value)
{
    CURLcode code = curl_easy_setopt(easy, option, value);
    if (code != CURLE_OK)
        throw Error(errorkind::Curl, curl_easy_strerror(code));
}

// libcurl drops a header given with an empty value ("Name:") and sends "Name;" as an empty one.
HeaderList buildHeaderList(const std::vector<std::string>& lines)
{
    HeaderList list;
    for (const auto& line : lines) {
        std::string entry = line;
        size_t colon = line.find(':');
        // "X-Empty:" becomes "X-Empty;", while "Accept: text/html" and a line without a colon stay
        // as they are.
        if (colon != std::string::npos && isBlank(std::string_view(line).substr(colon + 1)))
            entry = line.substr(0, colon) + ";";
        // On failure the old list is untouched and still owned by list. On success the returned
        // head is normally the same node, so ownership has to be released before the reset, which
        // would otherwise free the list just extended.
        curl_slist* grown = curl_slist_append(list.get(), entry.c_str());
        if (!grown)
            throw std::bad_alloc();
        (void)list.release();
        list.reset(grown);
    }
    return list;
}

// The absolute form of a plain-HTTP URL that a proxy is sent, as libcurl writes it (no fragment,
// no user name or password, no default port), but with the "?" of an empty query, which libcurl
// drops and the request must keep. Empty when libcurl cannot read the URL.
std::string absoluteFormTarget(const std::string& url)
{
    std::optional<ParsedUrl> parsed = ParsedUrl::parse(url);
    if (!parsed)
        return {};
    const bool emptyQuery = parsed->part(CURLUPART_QUERY) == "";
    for (CURLUPart part : { CURLUPART_FRAGMENT, CURLUPART_USER, CURLUPART_PASSWORD })
        parsed->clear(part);
    const std::optional<std::string> written = parsed->part(CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
    return written ? *written + (emptyQuery ? "?" : "") : std::string();
}

bool isPlainHttp(const std::string& url)
{
    return startsWithNoCase(url, "http://");
}

// Trusted roots from the environment, as the curl tool reads them.
void applyTrustedRoots(CURL* easy)
{
    auto variable = [](const char* name) -> const char* {
        const char* value = std::getenv(name);
        return value && *value ? value : nullptr;
    };
    // This variable wins alone; without it the directory and the file below can both apply. A
    // variable set to nothing counts as unset.
    if (const char* bundle = variable("CURL_CA_BUNDLE")) {
        setOption(easy, CURLOPT_CAINFO, bundle);
        return;
    }
    if (const char* directory = variable("SSL_CERT_DIR"))
        setOption(easy, CURLOPT_CAPATH, directory);
    if (const char* file = variable("SSL_CERT_FILE"))
        setOption(easy, CURLOPT_CAINFO, file);
}

std::string withoutLineEnd(const char* data, size_t size)
{
    std::string_view line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return std::string(line);
}

class Exchange;

// The libcurl handles of one thread, made for its first exchange and kept until it ends. Every
// exchange resets the easy handle, so nothing of one carries over to the next but a connection
// it was allowed to keep; the multi handle holds those (and its wake-up sockets, which would cost
// two descriptors made and closed per request).
class ThreadHandles {
public:
    static ThreadHandles& ofThisThread()
    {
        thread_local ThreadHandles handles;
        return handles;
    }
    ~ThreadHandles()
    {
        current = nullptr;
        multi.reset(); // closes the kept connections, through onSocketClosing
        easy.reset();
    }
    ThreadHandles(const ThreadHandles&) = delete;
    ThreadHandles& operator=(const ThreadHandles&) = delete;

    MultiHandle multi;
    EasyHandle easy;
    // The connections of this thread that are open now, in use or kept.
    struct Connection {
        curl_socket_t socket;
        int localPort = 0; // 0 until asked for
    };
    std::vector<Connection> connections;
    Exchange* current = nullptr; // the exchange running on this thread, if one is

private:
    ThreadHandles()
        : multi(curl_multi_init())
        , easy(curl_easy_init())
    {
        if (!multi || !easy)
            throw std::bad_alloc();
        curl_multi_setopt(
            multi.get(), CURLMOPT_MAXCONNECTS, static_cast<long>(KeptConnectionsPerThread));
    }
};

int localPortOf(curl_socket_t socket)
{
    sockaddr_storage address {};
    socklen_t size = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    return address.ss_family == AF_INET6
        ? ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port)
        : ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

// The one of the thread's open connections whose local port this is; none when none is.
curl_socket_t connectionWithLocalPort(
    std::vector<ThreadHandles::Connection>& connections, int localPort)
{
    for (auto& connection : connections) {
        if (connection.localPort == 0)
            connection.localPort = localPortOf(connection.socket);
        if (connection.localPort == localPort)
            return connection.socket;
    }
    return CURL_SOCKET_BAD;
}

// The values of the header lines of that name, trimmed, in order.
std::vector<std::string_view> headerValues(
    const std::vector<std::string>& lines, std::string_view name)
{
    std::vector<std::string_view> values;
    for (std::string_view line : lines) {
        size_t colon = line.find(':');
        if (colon != std::string::npos && equalsNoCase(trimmed(line.substr(0, colon)), name))
            values.push_back(trimmed(line.substr(colon + 1)));
    }
    return values;
}

// The state of one exchange while libcurl runs it; callbacks reach it through their user pointer.
class Exchange {
public:
    explicit Exchange(const ExchangeRequest& request)
        : request_(request)
    {
    }

    ExchangeResult run();

private:
    void configure(CURL* easy, curl_slist* headers, ThreadHandles& handles);
    void measure(CURL* easy);
    void drive(CURLM* multi);
    void noteActivity() { lastActivity_ = Clock::now(); }
    long silentMilliseconds() const;
    void noteLocalShortage(CURL* easy);
    // Whether a connection about to be closed is this exchange's, answered whole by a server that
    // said it closes the connection itself.
    bool awaitsServerClose(curl_socket_t socket) const;

    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static int onRequestSent(void* self, char*, char*, int, int localPort);
    static curl_socket_t onOpenSocket(void* handles, curlsocktype purpose, curl_sockaddr* address);
    static int onSocketClosing(void* handles, curl_socket_t socket);

    void header(std::string line);
    void body(std::string_view chunk);

    const ExchangeRequest& request_;
    ExchangeResult result_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    std::optional<ContentDecoder> decoder_;
    std::exception_ptr callbackError_;
    bool armed_ = false;
    bool abandoned_ = false; // ended by us (a time limit) before libcurl was done
    bool serverCloses_ = false; // the last response said the server closes the connection
    bool outOfDescriptors_ = false; // a socket could not be made for want of descriptors
    bool resendRefused_ = false; // a POST that libcurl would have sent a second time
    Clock::time_point lastActivity_ = Clock::now();
    curl_socket_t socket_ = CURL_SOCKET_BAD; // the connection's socket while it is open
    ThreadHandles* handles_ = nullptr;
    std::string requestTarget_; // through an HTTP proxy: the absolute form libcurl sends as it is
};

// Marks the exchange as the thread's current one for as long as libcurl may call back for it.
class CurrentExchange {
public:
    CurrentExchange(ThreadHandles& handles, Exchange* exchange)
        : handles_(handles)
    {
        handles_.current = exchange;
    }
    ~CurrentExchange() { handles_.current = nullptr; }
    CurrentExchange(const CurrentExchange&) = delete;
    CurrentExchange& operator=(const CurrentExchange&) = delete;

private:
    ThreadHandles& handles_;
};

ExchangeResult Exchange::run()
{
    ThreadHandles& handles = ThreadHandles::ofThisThread();
    handles_ = &handles;
    CURL* easy = handles.easy.get();
    curl_easy_reset(easy);
    HeaderList headers = buildHeaderList(request_.headerLines);
    configure(easy, headers.get(), handles);
    {
        CurrentExchange current(handles, this);
        Attachment attachment(handles.multi.get(), easy);
        drive(handles.multi.get());
        abandoned_ = result_.idleTimedOut || result_.deadlinePassed;
    }
    measure(easy);
    if (callbackError_)
        std::rethrow_exception(callbackError_);
    // libcurl refuses to write a request beyond its limit, and a response's header line beyond
    // its limit, as if memory had run out.
    if (result_.code == CURLE_OUT_OF_MEMORY && !decoder_) {
        const size_t requestBytes = requestHeaderBytes(request_);
        if (result_.statusLine.empty() && requestBytes > CURL_MAX_HTTP_HEADER)
            throw Error(errorkind::RequestField,
                "The request is " + tenthsOfMegabytes(requestBytes)
                    + " MB long, more than the 1 MB of header lines that can be sent");
        throw Error(errorkind::ResponseSize,
            "A header line of the response is longer than the limit of "
                + std::to_string(CURL_MAX_HTTP_HEADER / 1024) + " KB");
    }
    if (resendRefused_) {
        result_.code = CURLE_GOT_NOTHING;
        result_.errorText = "The connection closed before the POST was answered; it was not sent "
                            "again, as the server may have acted on it";
        return std::move(result_);
    }
    if (result_.failed()) {
        result_.errorText = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(result_.code);
        noteLocalShortage(easy);
        return std::move(result_);
    }
    if (decoder_) {
        decoder_->finish();
        result_.undecodedReason = decoder_->undecodedReason();
    }
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result_.status);
    char* location = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        result_.redirectUrl = location;
    return std::move(result_);
}

void Exchange::noteLocalShortage(CURL* easy)
{
    long osError = 0;
    curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
    if (outOfDescriptors_ || osError == EMFILE || osError == ENFILE)
        result_.localShortage = LocalShortage::NoDescriptor;
    else if (result_.code == CURLE_COULDNT_CONNECT && osError == EADDRNOTAVAIL)
        result_.localShortage = LocalShortage::NoFreePort;
}

void Exchange::configure(CURL* easy, curl_slist* headers, ThreadHandles& handles)
{
    setOption(easy, CURLOPT_URL, request_.url.c_str());
    setOption(easy, CURLOPT_NOSIGNAL, 1L);
    // Without reuse, the connection is the exchange's alone: closed when it ends, and never one
    // an earlier exchange kept.
    setOption(easy, CURLOPT_FORBID_REUSE, request_.reuseConnection ? 0L : 1L);
    setOption(easy, CURLOPT_FRESH_CONNECT, request_.reuseConnection ? 0L : 1L);
    setOption(easy, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
    setOption(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    setOption(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
    setOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    setOption(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    setOption(easy, CURLOPT_HTTPHEADER, headers);
    setOption(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    switch (request_.method) {
    case HttpMethod::Get:
        setOption(easy, CURLOPT_HTTPGET, 1L);
        break;
    case HttpMethod::Post:
        setOption(easy, CURLOPT_POST, 1L);
        setOption(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
        setOption(easy, CURLOPT_POSTFIELDS, request_.body.c_str());
        break;
    case HttpMethod::Head:
        setOption(easy, CURLOPT_NOBODY, 1L);
        break;
    }

    const CurlProxy& proxy = request_.proxy;
    if (!proxy.address.empty() && proxy.type == CURLPROXY_HTTP && isPlainHttp(request_.url))
        if (requestTarget_ = absoluteFormTarget(request_.url); !requestTarget_.empty())
            setOption(easy, CURLOPT_REQUEST_TARGET, requestTarget_.c_str());
    setOption(easy, CURLOPT_PROXY, proxy.address.c_str());
    setOption(easy, CURLOPT_NOPROXY, ""); // the environment's exceptions do not apply either
    if (!proxy.address.empty()) {
        setOption(easy, CURLOPT_PROXYTYPE, static_cast<long>(proxy.type));
        if (proxy.port != 0)
            setOption(easy, CURLOPT_PROXYPORT, proxy.port);
        if (!proxy.user.empty()) {
            setOption(easy, CURLOPT_PROXYUSERNAME, proxy.user.c_str());
            setOption(easy, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
            setOption(easy, CURLOPT_PROXYAUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
        }
        setOption(easy, CURLOPT_SOCKS5_AUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
    }

    setOption(easy, CURLOPT_SSLVERSION, request_.sslVersion);
    applyTrustedRoots(easy);
    if (request_.connectTimeoutMs > 0)
        setOption(easy, CURLOPT_CONNECTTIMEOUT_MS, request_.connectTimeoutMs);

    setOption(easy, CURLOPT_HEADERFUNCTION, &Exchange::onHeader);
    setOption(easy, CURLOPT_HEADERDATA, this);
    setOption(easy, CURLOPT_WRITEFUNCTION, &Exchange::onBody);
    setOption(easy, CURLOPT_WRITEDATA, this);
    setOption(easy, CURLOPT_PREREQFUNCTION, &Exchange::onRequestSent);
    setOption(easy, CURLOPT_PREREQDATA, this);
    // A connection may outlive its exchange in the thread's cache, and libcurl keeps these
    // callbacks' pointer with it: they point at the thread's handles, which outlive them all.
    setOption(easy, CURLOPT_OPENSOCKETFUNCTION, &Exchange::onOpenSocket);
    setOption(easy, CURLOPT_OPENSOCKETDATA, &handles);
    setOption(easy, CURLOPT_CLOSESOCKETFUNCTION, &Exchange::onSocketClosing);
    setOption(easy, CURLOPT_CLOSESOCKETDATA, &handles);
}

void Exchange::measure(CURL* easy)
{
    char* text = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &text) == CURLE_OK && text)
        result_.effectiveUrl = text;
    text = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &text) == CURLE_OK && text)
        result_.contentType = text;
    curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &result_.connectMicroseconds);
    curl_easy_getinfo(easy, CURLINFO_STARTTRANSFER_TIME_T, &result_.firstByteMicroseconds);
    curl_off_t body = 0;
    long header = 0;
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &body);
    curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &header);
    result_.wireBytes = static_cast<std::uint64_t>(std::max<curl_off_t>(body, 0))
        + static_cast<std::uint64_t>(std::max(header, 0L));
}

// Runs the transfer, waking at least once a second and exactly when the idle limit or the deadline
// runs out.
void Exchange::drive(CURLM* multi)
{
    const IdleLimit& idle = request_.idle;
    // With fromStart a slow connection uses up the idle limit too; otherwise onRequestSent starts
    // the count.
    armed_ = idle.fromStart;
    noteActivity();
    for (;;) {
        int running = 0;
        CURLMcode code = curl_multi_perform(multi, &running);
        if (code != CURLM_OK) {
            // A failure of the multi handle has no CURLcode of its own; this one makes failed()
            // true, and the buffer carries the real explanation.
            result_.code = CURLE_FAILED_INIT;
            std::snprintf(errorBuffer_, sizeof errorBuffer_, "%s", curl_multi_strerror(code));
            return;
        }
        // Tested before the limits, so a transfer that completed in this pass counts as done even
        // if its deadline has just gone by.
        if (running == 0)
            break;
        long waitMs = 1000;
        if (request_.deadline) {
            // Rounding up turns 0.4 ms left into 1 ms. Rounding down would give 0 and end the
            // exchange before its deadline.
            auto left
                = std::chrono::ceil<std::chrono::milliseconds>(*request_.deadline - Clock::now());
            if (left.count() <= 0) {
                result_.deadlinePassed = true;
                return;
            }
            waitMs = std::min(waitMs, static_cast<long>(left.count()));
        }
        if (idle.milliseconds > 0 && armed_) {
            long silent = silentMilliseconds();
            if (silent >= idle.milliseconds) {
                result_.idleTimedOut = true;
                return;
            }
            // With a limit of 5000 ms and 4700 ms of silence the wait is 300 ms, unless the
            // deadline comes sooner.
            waitMs = std::min(waitMs, static_cast<long>(idle.milliseconds - silent));
        }
        // Returns early when the connection has something to do, so the wait does not slow down a
        // transfer.
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(waitMs), nullptr);
    }
    int remaining = 0;
    // The outcome has to be fetched while the easy handle is still attached, since removing it
    // discards its messages.
    while (CURLMsg* message = curl_multi_info_read(multi, &remaining))
        if (message->msg == CURLMSG_DONE)
            result_.code = message->data.result;
}

// Callbacks see whole header lines and body chunks only; the kernel knows when the last byte of
// any kind (a part of a line, a TLS record) came or went on the connection. It can only shorten
// the silence, so it is asked once the callbacks' silence has reached the limit.
long Exchange::silentMilliseconds() const
{
    long silent = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastActivity_)
            .count());
    if (silent < request_.idle.milliseconds)
        return silent;
    tcp_info info {};
    socklen_t size = sizeof info;
    if (socket_ != CURL_SOCKET_BAD
        && ::getsockopt(socket_, IPPROTO_TCP, TCP_INFO, &info, &size) == 0
        && info.tcpi_state == TCP_ESTABLISHED) {
        silent = std::min(silent, static_cast<long>(info.tcpi_last_data_recv));
        if (request_.idle.sendingCounts)
            silent = std::min(silent, static_cast<long>(info.tcpi_last_data_sent));
    }
    return silent;
}

curl_socket_t Exchange::onOpenSocket(void* handles, curlsocktype, curl_sockaddr* address)
{
    auto& thread = *static_cast<ThreadHandles*>(handles);
    curl_socket_t socket
        = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket == CURL_SOCKET_BAD) {
        if ((errno == EMFILE || errno == ENFILE) && thread.current)
            thread.current->outOfDescriptors_ = true;
        return CURL_SOCKET_BAD;
    }
    thread.connections.push_back({ socket });
    if (thread.current)
        thread.current->socket_ = socket;
    return socket;
}

bool Exchange::awaitsServerClose(curl_socket_t socket) const
{
    return socket == socket_ && serverCloses_ && !abandoned_ && !callbackError_
        && !result_.statusLine.empty();
}

// Gives the server a moment to close first, taking what it still sends, so that closing sends no
// reset either.
void awaitServerClose(curl_socket_t socket)
{
    const auto until = Clock::now() + std::chrono::milliseconds(ServerCloseWaitMs);
    char scratch[4096];
    for (;;) {
        ssize_t got = ::recv(socket, scratch, sizeof scratch, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0)
            return;
        if (got < 0 && errno != EINTR) {
            pollfd wanted { socket, POLLIN | POLLRDHUP, 0 };
            if (::poll(&wanted, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
                return;
        }
    }
}

int Exchange::onSocketClosing(void* handles, curl_socket_t socket)
{
    auto& thread = *static_cast<ThreadHandles*>(handles);
    std::erase_if(thread.connections, [&](const auto& kept) { return kept.socket == socket; });
    if (Exchange* exchange = thread.current; exchange && exchange->socket_ == socket) {
        if (exchange->awaitsServerClose(socket))
            awaitServerClose(socket);
        exchange->socket_ = CURL_SOCKET_BAD;
    }
    return ::close(socket);
}

size_t Exchange::onHeader(char* data, size_t size, size_t count, void* self)
{
    auto* exchange = static_cast<Exchange*>(self);
    try {
        exchange->header(withoutLineEnd(data, size * count));
        return size * count;
    } catch (...) {
        exchange->callbackError_ = std::current_exception();
        // An answer other than the full length makes libcurl abort the transfer.
        return 0;
    }
}

size_t Exchange::onBody(char* data, size_t size, size_t count, void* self)
{
    auto* exchange = static_cast<Exchange*>(self);
    try {
        exchange->body(std::string_view(data, size * count));
        return size * count;
    } catch (...) {
        exchange->callbackError_ = std::current_exception();
        return CURL_WRITEFUNC_ERROR;
    }
}

// Called as the request is about to go out on a connection, new or kept. libcurl sends a request
// again on its own when a kept connection turns out closed before any answer came; a POST is not
// sent twice that way, as the server may have acted on the first.
int Exchange::onRequestSent(void* self, char*, char*, int, int localPort)
{
    auto* exchange = static_cast<Exchange*>(self);
    if (exchange->result_.requestSent && exchange->request_.method == HttpMethod::Post) {
        exchange->resendRefused_ = true;
        return CURL_PREREQFUNC_ABORT;
    }
    exchange->armed_ = true;
    exchange->result_.requestSent = true;
    exchange->noteActivity();
    if (exchange->request_.reuseConnection)
        exchange->socket_ = connectionWithLocalPort(exchange->handles_->connections, localPort);
    return CURL_PREREQFUNC_OK;
}

void Exchange::header(std::string line)
{
    noteActivity();
    if (line.starts_with("HTTP/")) { // a new response: an interim one may have come before
        serverCloses_ = line.starts_with("HTTP/1.0");
        result_.statusLine = std::move(line);
        result_.headerLines.clear();
        result_.body.clear();
        decoder_.reset();
    } else if (!line.empty()) {
        result_.headerLines.push_back(std::move(line));
        if (startsWithNoCase(result_.headerLines.back(), "Connection:")) {
            const std::string value = asciiLower(result_.header("Connection"));
            serverCloses_ = value.find("close") != std::string::npos
                || (serverCloses_ && value.find("keep-alive") == std::string::npos);
        }
    }
}

void Exchange::body(std::string_view chunk)
{
    noteActivity();
    const size_t limit = request_.maxBodyBytes;
    if (!decoder_) {
        const std::string codings = result_.headerList("Content-Encoding");
        decoder_.emplace(codings);
        if (codings.empty()) {
            char* end = nullptr;
            std::string length = result_.header("Content-Length");
            unsigned long long announced = std::strtoull(length.c_str(), &end, 10);
            if (!length.empty() && end && *end == '\0') {
                if (limit > 0 && announced > limit)
                    throw Error(errorkind::ResponseSize,
                        "The response announces " + length + " bytes, more than the limit of "
                            + megabytes(limit));
                result_.body.reserve(std::min<unsigned long long>(
                    announced, limit > 0 ? limit : LargestReservation));
            }
        }
    }
    if (!decoder_->feed(chunk, result_.body, limit))
        throw Error(errorkind::ResponseSize,
            "The response body is larger than the limit of " + megabytes(limit));
}

} // namespace

std::string ExchangeResult::header(std::string_view name) const
{
    for (std::string_view line : headerLines) {
        size_t colon = line.find(':');
        if (colon != std::string::npos && equalsNoCase(trimmed(line.substr(0, colon)), name))
            return std::string(trimmed(line.substr(colon + 1)));
    }
    return {};
}

std::string ExchangeResult::headerList(std::string_view name) const
{
    std::string list;
    for (std::string_view value : headerValues(headerLines, name))
        list.append(list.empty() ? "" : ", ").append(value);
    return list;
}

namespace {

// The address and port a connection of the request goes to: the proxy's, or the URL's.
std::string connectTarget(const ExchangeRequest& request)
{
    const CurlProxy& proxy = request.proxy;
    const std::string& address = proxy.address.empty() ? request.url : proxy.address;
    std::string host;
    std::string port;
    if (auto parsed = ParsedUrl::parse(address)) {
        host = parsed->part(CURLUPART_HOST, CURLU_PUNYCODE).value_or("");
        port = parsed->part(CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("");
    }
    if (host.empty())
        host = address;
    if (!proxy.address.empty() && proxy.port != 0)
        port = std::to_string(proxy.port);
    return port.empty() ? host : host + ":" + port;
}

std::string shortageMessage(LocalShortage shortage, const ExchangeRequest& request)
{
    if (shortage == LocalShortage::NoFreePort)
        return "No free local port to connect to " + connectTarget(request)
            + ": every one is in use or still closing";
    const std::optional<std::uint64_t> limit = openFileLimit();
    const std::string most
        = limit ? " (this process may have " + std::to_string(*limit) + " open)" : "";
    return "Too many open files" + most + " to connect to " + connectTarget(request);
}

} // namespace

ExchangeResult performExchange(const ExchangeRequest& request)
{
    const auto began = Clock::now();
    long waitMs
        = request.connectTimeoutMs > 0 ? request.connectTimeoutMs : request.idle.milliseconds;
    auto until
        = began + (waitMs > 0 ? std::chrono::milliseconds(waitMs) : ShortageWaitWithoutTimeout);
    if (request.deadline)
        until = std::min(until, *request.deadline);
    for (auto pause = FirstShortagePause;; pause = std::min(pause * 2, LongestShortagePause)) {
        ExchangeResult result = Exchange(request).run();
        if (result.localShortage == LocalShortage::None)
            return result;
        if (Clock::now() + pause >= until) {
            result.errorText = shortageMessage(result.localShortage, request);
            return result;
        }
        std::this_thread::sleep_for(pause);
    }
}

} // namespace pollinet
