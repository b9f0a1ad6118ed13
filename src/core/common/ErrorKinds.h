#pragma once

namespace pollinet::errorkind {

// The kind names errors carry. Users see them in error texts, result files and the error log, so
// they are part of what the tool writes: keep them as they are.

// Transports
inline constexpr const char* HttpProtocol
    = "EIdHTTPProtocolException"; // the OpenSSL v1 back end: a status
inline constexpr const char* ConnectTimeout = "EIdConnectTimeout";
inline constexpr const char* ReadTimeout = "EIdReadTimeout";
inline constexpr const char* HttpClient
    = "EHttpException"; // the OpenSSL v3 back end: every failure
inline constexpr const char* Socket = "ESocketError";
inline constexpr const char* Proxy = "EProxyError";
inline constexpr const char* Tls = "ETlsError";
inline constexpr const char* Url = "EUrlError";
inline constexpr const char* Curl = "ECurlError";
inline constexpr const char* Decompression = "EDecompressionError";
inline constexpr const char* RequestField = "ERequestFieldError"; // a field that cannot be sent
inline constexpr const char* ResponseSize = "EResponseSizeError"; // beyond MaxResponseMB
inline constexpr const char* TimeLimit = "ETimeLimitError"; // beyond a request's own time limit

// Files, folders and text
inline constexpr const char* FileOpen = "EFOpenError";
inline constexpr const char* FileCreate = "EFCreateError";
inline constexpr const char* Read = "EReadError";
inline constexpr const char* Write = "EWriteError";
inline constexpr const char* InOut = "EInOutError";
inline constexpr const char* Encoding = "EEncodingError";
inline constexpr const char* Protection = "EProtectionError";
inline constexpr const char* OperatingSystem = "EOSError";
inline constexpr const char* Thread = "EThreadError"; // a thread that cannot be started

// Lists, patterns and queries
inline constexpr const char* ListIndex = "EListError";
inline constexpr const char* StringListIndex = "EStringListError";
inline constexpr const char* RegularExpression = "ERegularExpressionError";
inline constexpr const char* General = "Exception";
inline constexpr const char* InvalidOperation = "EInvalidOperation";
inline constexpr const char* XPathNodeLimit
    = "EXPathNodeLimitError"; // a query beyond its node lists' bound
inline constexpr const char* OutOfMemory = "EOutOfMemory";

} // namespace pollinet::errorkind
