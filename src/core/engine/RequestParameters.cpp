#include "core/engine/RequestParameters.h"

#include "core/common/PercentEncoding.h"

namespace pollinet {

RequestParameters buildRequestParameters(const UrlItem& item)
{
    RequestParameters parameters;
    for (int slot = 0; slot < KeySlotCount; ++slot) {
        const std::string& key = item.keys[slot];
        if (key.empty())
            continue;
        const std::string& value = item.values[slot];
        parameters.formFields.push_back(key + "=" + value);
        if (slot > 0)
            parameters.encoded += '&';
        parameters.encoded += encodeQueryComponent(key);
        parameters.encoded += '=';
        parameters.encoded += encodeQueryComponent(value);
    }
    return parameters;
}

} // namespace pollinet
