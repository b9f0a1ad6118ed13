#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// The two addresses a feedback message is posted to, in the order they are tried.
struct FeedbackEndpoints {
    std::string secureUrl; // "https://" + host + FeedbackPath
    std::string plainUrl; // "http://" + host + FeedbackPath
};

inline constexpr std::string_view FeedbackPath = "/php/feedback.php";

// The endpoints of the feedback service on this host ("name" or "name:port").
FeedbackEndpoints feedbackEndpoints(std::string_view host);

// True when the whole address matches ^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$
// case-sensitively. The empty address is not valid.
bool isValidEmail(std::string_view address);

// The feedback text: "I like it!" and a CR when liked, "I dislike it!" and a CR when disliked,
// then the comment (given already trimmed).
std::string feedbackText(bool liked, bool disliked, std::string_view comment);

// The form fields as "name=value" lines: cmd, appname, version, feedback and, only when the
// address is not empty, email.
std::vector<std::string> feedbackFields(std::string_view appTitle, std::string_view appVersion,
    std::string_view feedback, std::string_view email);

// True when the service's answer, with its line breaks normalised and trimmed, is exactly "OK".
bool isFeedbackReceived(std::string_view answer);

} // namespace pollinet
