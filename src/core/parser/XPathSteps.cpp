// The steps of an expression: split at "/", each read by the step pattern.
#include "core/parser/XPathSteps.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/Regex.h"
#include "core/common/Text.h"
#include "core/parser/DomTree.h"

#include <charconv>

namespace pollinet {

namespace {

const Regex& splitPattern()
{
    static const Regex regex(R"((/)([\*@]?[^/]*))", 0);
    return regex;
}

const Regex& stepPattern()
{
    static const Regex regex(
        R"(^([\.\*@A-Z][-A-Z0-9\(\)]*)\[?([0-9]*)\]?\[?@?([^\]]*))", PCRE2_CASELESS);
    return regex;
}

[[noreturn]] void notCorrectOrEmpty()
{
    throw Error(errorkind::General, "XPath is not correct or empty.");
}

std::int32_t positionNumber(std::string_view digits)
{
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return 0;
    return value;
}

} // namespace

XPathStep& XPathStepList::at(int index)
{
    if (index < 0 || index >= count())
        throw listIndexError(index);
    return items_[static_cast<std::size_t>(index)];
}

const XPathStep& XPathStepList::at(int index) const
{
    return const_cast<XPathStepList*>(this)->at(index);
}

XPathStepList parseXPathSteps(std::string_view expression)
{
    XPathStepList steps;
    RegexMatch m;
    if (!splitPattern().search(expression, 0, m))
        notCorrectOrEmpty();
    bool anyLevel = false;
    do {
        const std::string_view r = m.group(expression, 2);
        const std::string_view step = trimmed(r);
        if (step.empty()) {
            anyLevel = true;
        } else if (step == "..") {
            steps.add({ "..", 0, {}, false });
        } else {
            RegexMatch s;
            if (!stepPattern().search(step, 0, s))
                throw Error(errorkind::General, "XPath is not correct /" + std::string(r));
            steps.add({ std::string(s.group(step, 1)), positionNumber(s.group(step, 2)),
                std::string(s.group(step, 3)), anyLevel });
            anyLevel = false;
        }
    } while (splitPattern().search(expression, m.end(), m));
    if (steps.count() == 0)
        notCorrectOrEmpty();
    return steps;
}

} // namespace pollinet
