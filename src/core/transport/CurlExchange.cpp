#include "core/transport/CurlExchange.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/Text.h"
#include "core/transport/ContentDecoder.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

namespace pollinet {

namespace {

using Clock = std::chrono::steady_clock;

// Without a size limit, bodies announced as larger than this grow as they arrive instead of being
// reserved up front.
constexpr size_t LargestReservation = 512u * 1024 * 1024;

std::string megabytes(size_t bytes)
{
    return std::to_string(bytes / (1024 * 1024)) + " MB";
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
        if (colon != std::string::npos && isBlank(std::string_view(line).substr(colon + 1)))
            entry = line.substr(0, colon) + ";";
        curl_slist* grown = curl_slist_append(list.get(), entry.c_str());
        if (!grown)
            throw std::bad_alloc();
        (void)list.release();
        list.reset(grown);
    }
    return list;
}

// Trusted roots from the environment, as the curl tool reads them.
void applyTrustedRoots(CURL* easy)
{
    auto variable = [](const char* name) -> const char* {
        const char* value = std::getenv(name);
        return value && *value ? value : nullptr;
    };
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

// The values of the header lines of that name, trimmed, in order.
std::vector<std::string_view> headerValues(
    const std::vector<std::string>& lines, std::string_view name)
{
    std::vector<std::string_view> values;
    std::string wanted = asciiLower(name);
    for (const auto& line : lines) {
        size_t colon = line.find(':');
        if (colon != std::string::npos && asciiLower(trimmed(line.substr(0, colon))) == wanted)
            values.push_back(trimmed(std::string_view(line).substr(colon + 1)));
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
    void configure(CURL* easy, curl_slist* headers);
    void drive(CURLM* multi);
    void noteActivity() { lastActivity_ = Clock::now(); }
    long silentMilliseconds() const;

    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static int onRequestSent(void* self, char*, char*, int, int);
    static int onSocketOpened(void* self, curl_socket_t socket, curlsocktype purpose);
    static int onSocketClosing(void* self, curl_socket_t socket);

    void header(std::string line);
    void body(std::string_view chunk);

    const ExchangeRequest& request_;
    ExchangeResult result_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    std::optional<ContentDecoder> decoder_;
    std::exception_ptr callbackError_;
    bool armed_ = false;
    Clock::time_point lastActivity_ = Clock::now();
    curl_socket_t socket_ = CURL_SOCKET_BAD; // the connection's socket while it is open
};

ExchangeResult Exchange::run()
{
    // The multi handle is only the wait loop's: one per thread saves making and closing its
    // wake-up sockets for every request. Nothing of a request stays in it (FORBID_REUSE, no DNS
    // cache), so every exchange still starts from nothing.
    thread_local MultiHandle multi(curl_multi_init());
    EasyHandle easy(curl_easy_init());
    if (!multi || !easy)
        throw std::bad_alloc();
    HeaderList headers = buildHeaderList(request_.headerLines);
    configure(easy.get(), headers.get());
    {
        Attachment attachment(multi.get(), easy.get());
        drive(multi.get());
    }
    if (callbackError_)
        std::rethrow_exception(callbackError_);
    // libcurl refuses a header line beyond its limit as if memory had run out.
    if (result_.code == CURLE_OUT_OF_MEMORY && !decoder_)
        throw Error(errorkind::ResponseSize,
            "A header line of the response is longer than the limit of "
                + std::to_string(CURL_MAX_HTTP_HEADER / 1024) + " KB");
    if (result_.failed()) {
        result_.errorText = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(result_.code);
        return std::move(result_);
    }
    if (decoder_) {
        decoder_->finish();
        result_.undecodedReason = decoder_->undecodedReason();
    }
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &result_.status);
    char* location = nullptr;
    if (curl_easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        result_.redirectUrl = location;
    return std::move(result_);
}

void Exchange::configure(CURL* easy, curl_slist* headers)
{
    setOption(easy, CURLOPT_URL, request_.url.c_str());
    setOption(easy, CURLOPT_NOSIGNAL, 1L);
    setOption(easy, CURLOPT_FORBID_REUSE, 1L);
    setOption(easy, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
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
    setOption(easy, CURLOPT_SOCKOPTFUNCTION, &Exchange::onSocketOpened);
    setOption(easy, CURLOPT_SOCKOPTDATA, this);
    setOption(easy, CURLOPT_CLOSESOCKETFUNCTION, &Exchange::onSocketClosing);
    setOption(easy, CURLOPT_CLOSESOCKETDATA, this);
}

// Runs the transfer, waking at least once a second and exactly when the idle limit or the deadline
// runs out.
void Exchange::drive(CURLM* multi)
{
    const IdleLimit& idle = request_.idle;
    armed_ = idle.fromStart;
    noteActivity();
    for (;;) {
        int running = 0;
        CURLMcode code = curl_multi_perform(multi, &running);
        if (code != CURLM_OK) {
            result_.code = CURLE_FAILED_INIT;
            std::snprintf(errorBuffer_, sizeof errorBuffer_, "%s", curl_multi_strerror(code));
            return;
        }
        if (running == 0)
            break;
        long waitMs = 1000;
        if (request_.deadline) {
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
            waitMs = std::min(waitMs, static_cast<long>(idle.milliseconds - silent));
        }
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(waitMs), nullptr);
    }
    int remaining = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &remaining))
        if (message->msg == CURLMSG_DONE)
            result_.code = message->data.result;
}

// Callbacks see whole header lines and body chunks only; the kernel knows when the last byte of
// any kind (a part of a line, a TLS record) came or went on the connection.
long Exchange::silentMilliseconds() const
{
    long silent = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastActivity_)
            .count());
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

int Exchange::onSocketOpened(void* self, curl_socket_t socket, curlsocktype purpose)
{
    if (purpose == CURLSOCKTYPE_IPCXN)
        static_cast<Exchange*>(self)->socket_ = socket;
    return CURL_SOCKOPT_OK;
}

int Exchange::onSocketClosing(void* self, curl_socket_t socket)
{
    auto* exchange = static_cast<Exchange*>(self);
    if (exchange->socket_ == socket)
        exchange->socket_ = CURL_SOCKET_BAD;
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

int Exchange::onRequestSent(void* self, char*, char*, int, int)
{
    auto* exchange = static_cast<Exchange*>(self);
    exchange->armed_ = true;
    exchange->result_.requestSent = true;
    exchange->noteActivity();
    return CURL_PREREQFUNC_OK;
}

void Exchange::header(std::string line)
{
    noteActivity();
    if (line.starts_with("HTTP/")) { // a new response: an interim one may have come before
        result_.statusLine = std::move(line);
        result_.headerLines.clear();
        result_.body.clear();
        decoder_.reset();
    } else if (!line.empty()) {
        result_.headerLines.push_back(std::move(line));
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
    std::vector<std::string_view> values = headerValues(headerLines, name);
    return values.empty() ? std::string() : std::string(values.front());
}

std::string ExchangeResult::headerList(std::string_view name) const
{
    std::string list;
    for (std::string_view value : headerValues(headerLines, name))
        list.append(list.empty() ? "" : ", ").append(value);
    return list;
}

ExchangeResult performExchange(const ExchangeRequest& request)
{
    return Exchange(request).run();
}

} // namespace pollinet
