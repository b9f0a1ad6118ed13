#pragma once

#include "core/urllist/UrlItem.h"

#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// The URL encoding of keys and values: letters, digits and ! $ ' ( ) * - . @ _ stay, a space
// becomes '+', every other byte becomes %XX (upper case), so non-ASCII goes out as UTF-8 bytes.
std::string encodeQueryComponent(std::string_view text);

// What an item's ten key slots send.
struct RequestParameters {
    // encodedParameters: slot 1 as key=value, every later used slot as &key=value (even when slot 1
    // is empty), encoded.
    std::string encoded;
    // One unencoded "key=value" line per used slot, for POST.
    std::vector<std::string> formFields;
};

// A slot is used when its key is not the empty string.
RequestParameters buildRequestParameters(const UrlItem& item);

} // namespace pollinet
