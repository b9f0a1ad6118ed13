/*
 * Delivers a feedback form over HTTPS, then over HTTP when that attempt throws.
 */
#include "core/services/FeedbackSender.h"

#include "core/transport/FormPost.h"

namespace pollinet {

std::string sendFeedback(const FeedbackEndpoints& endpoints, const std::vector<std::string>& fields)
{
    try {
        return postForm(endpoints.secureUrl, fields);
    } catch (const std::exception&) {
    }
    try {
        return postForm(endpoints.plainUrl, fields);
    } catch (const std::exception&) {
        // isFeedbackReceived takes this empty answer as not received.
        return {};
    }
}

} // namespace pollinet
