#include "core/services/FeedbackMessage.h"

#include "core/common/Text.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>

namespace pollinet {

namespace {

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// Compiled once; compiled code may be shared between threads, match data may not.
const pcre2_code* emailPattern()
{
    static const std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
        static constexpr char pattern[]
            = R"(^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$)";
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern),
            PCRE2_ZERO_TERMINATED, PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
        if (!compiled)
            throw std::logic_error("the e-mail pattern does not compile");
        return std::unique_ptr<pcre2_code, CodeDeleter>(compiled);
    }();
    return code.get();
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
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> match(
        pcre2_match_data_create_from_pattern(emailPattern(), nullptr));
    if (!match)
        throw std::bad_alloc();
    int found = pcre2_match(emailPattern(), reinterpret_cast<PCRE2_SPTR>(address.data()),
        address.size(), 0, 0, match.get(), nullptr);
    if (found < 1)
        return false;
    // "$" also matches before a final line feed: only a match of the whole text counts.
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(match.get());
    return offsets[0] == 0 && offsets[1] == address.size();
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
