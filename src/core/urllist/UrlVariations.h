#pragma once

#include "core/urllist/UrlItemList.h"

#include <string>
#include <vector>

namespace pollinet {

// What a batch of URL variations is made of: which scheme and host prefixes are wanted, and the
// domain and postfix lines, used exactly as typed (no trimming; empty lines take part).
struct UrlVariationParts {
    bool http = false;
    bool https = false;
    bool www = false;
    std::vector<std::string> domains;
    std::vector<std::string> postfixes;
};

// The number of variations the parts make: schemes x host prefixes x domains x postfixes. The
// schemes are "http://" and "https://" as ticked, or the empty one when neither is; the host
// prefixes are the empty one and, when ticked, "www.".
size_t urlVariationCount(const UrlVariationParts& parts);

// Appends one "NEW" item per variation, its URL scheme + host prefix + domain + postfix and every
// other field empty, walking schemes, then host prefixes, then domains, then postfixes, so the
// last changes fastest. The list tells its new length once; nothing is appended, and nothing told,
// when the count is zero.
void appendUrlVariations(UrlItemList& list, const UrlVariationParts& parts);

} // namespace pollinet
