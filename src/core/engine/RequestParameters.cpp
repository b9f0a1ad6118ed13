/*
 * Turns an item's used key slots into both request forms in one pass, keeping slot order, so the
 * query and the form fields list the same pairs.
 */
#include "core/engine/RequestParameters.h"

#include "core/common/PercentEncoding.h"

namespace pollinet {

RequestParameters buildRequestParameters(UrlItemView item)
{
    RequestParameters parameters;
    for (int slot = 0; slot < KeySlotCount; ++slot) {
        const std::string_view key = item.key(slot);
        if (key.empty())
            continue;
        const std::string_view value = item.value(slot);
        std::string& field = parameters.formFields.emplace_back(key);
        field += '=';
        field += value;
        // Goes by slot number, not by what is already written: slot 2 alone gives &c=3.
        if (slot > 0)
            parameters.encoded += '&';
        parameters.encoded += encodeQueryComponent(key);
        parameters.encoded += '=';
        parameters.encoded += encodeQueryComponent(value);
    }
    return parameters;
}

} // namespace pollinet
