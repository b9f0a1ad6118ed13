#pragma once

#include "core/urllist/PackedItem.h"

#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// What an item's ten key slots send.
struct RequestParameters {
    // Slot 1 as key=value, every later used slot as &key=value (even when slot 1
    // is empty), encoded.
    std::string encoded;
    // One unencoded "key=value" line per used slot, for POST.
    std::vector<std::string> formFields;
};

// A slot is used when its key is not the empty string.
RequestParameters buildRequestParameters(UrlItemView item);

} // namespace pollinet
