#pragma once

#include "core/services/FeedbackMessage.h"

#include <string>
#include <vector>

namespace pollinet {

// Posts the fields (transport's postForm) to the secure endpoint and, only when that raises, to the
// plain one. Returns the answer of the attempt that got one, or an empty text when both raised.
std::string sendFeedback(
    const FeedbackEndpoints& endpoints, const std::vector<std::string>& fields);

} // namespace pollinet
