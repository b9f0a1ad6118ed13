#pragma once

namespace pollinet::gui {

// The header names the custom header bar offers, in the order shown.
inline constexpr const char* HeaderNames[] = { "Accept", "Accept-Encoding", "Accept-Language",
    "Authorization", "Cookie", "DNT", "Origin", "Referer", "User-Agent", "X-Api-Key",
    "X-App-Version", "X-Client-Platform", "X-CSRF-Token", "X-Device-Id", "X-Forwarded-For",
    "X-Frame-Options", "X-Page-Referrer", "X-Real-IP", "X-Requested-By", "X-Requested-With",
    "X-Session-Id", "X-Timezone", "X-Trace-Id" };

} // namespace pollinet::gui
