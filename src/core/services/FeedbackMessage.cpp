#include "core/services/FeedbackMessage.h"

#include "core/common/Text.h"

#include "core/common/Regex.h"

namespace pollinet {

namespace {

const Regex& emailPattern()
{
    static const Regex pattern(
        R"(^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$)", 0);
    return pattern;
}

} // namespace

FeedbackEndpoints feedbackEndpoints(std::string_view host)
{
    std::string hostAndPath = std::string(host) + std::string(FeedbackPath);
    return { "https://" + hostAndPath, "http://" + hostAndPath };
}

bool isValidEmail(std::string_view address)
{
    if (address.empty())
        return false;
    RegexMatch match;
    if (!emailPattern().search(address, 0, match))
        return false;
    // "$" also matches before a final line feed: only a match of the whole text counts.
    return match.begin() == 0 && match.end() == address.size();
}

std::string feedbackText(bool liked, bool disliked, std::string_view comment)
{
    std::string text;
    if (liked)
        text += std::string("I like it!") + CR;
    if (disliked)
        text += std::string("I dislike it!") + CR;
    text += comment;
    return text;
}

std::vector<std::string> feedbackFields(std::string_view appTitle, std::string_view appVersion,
    std::string_view feedback, std::string_view email)
{
    std::vector<std::string> fields = {
        "cmd=feedback",
        "appname=" + std::string(appTitle),
        "version=" + std::string(appVersion),
        "feedback=" + std::string(feedback),
    };
    if (!email.empty())
        fields.push_back("email=" + std::string(email));
    return fields;
}

bool isFeedbackReceived(std::string_view answer)
{
    // Line breaks only ever sit inside or at the ends of the text, so normalising them cannot
    // turn anything but a trimmed "OK" into "OK".
    return trimmed(answer) == "OK";
}

} // namespace pollinet
