#include "core/parser/Pcre.h"

#include "core/parser/DomError.h"

#include <algorithm>
#include <string>

namespace pollinet::pcre {

namespace {

std::string errorText(int code)
{
    PCRE2_UCHAR buffer[256];
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0)
        return "PCRE2 error " + std::to_string(code);
    return reinterpret_cast<const char*>(buffer);
}

// What each thread needs to run a match: match data with room for every pattern's groups, and a
// JIT stack large enough for the lazy and back-tracking loops over megabytes of text.
struct ThreadMatchState {
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* jitStack = nullptr;

    ThreadMatchState()
    {
        data = pcre2_match_data_create(Match::MaxGroups, nullptr);
        context = pcre2_match_context_create(nullptr);
        jitStack = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
        if (context && jitStack)
            pcre2_jit_stack_assign(context, nullptr, jitStack);
        if (!data || !context)
            throw std::bad_alloc();
    }
    ~ThreadMatchState()
    {
        pcre2_jit_stack_free(jitStack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
    }
    ThreadMatchState(const ThreadMatchState&) = delete;
    ThreadMatchState& operator=(const ThreadMatchState&) = delete;
};

ThreadMatchState& threadState()
{
    thread_local ThreadMatchState state;
    return state;
}

} // namespace

Regex::Regex(std::string_view pattern, std::uint32_t options)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
        options | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    if (!code_)
        throw DomError(
            "ERegularExpressionError", errorText(error) + " at offset " + std::to_string(offset));
    pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &groups_);
    if (groups_ + 1 > Match::MaxGroups)
        throw DomError("ERegularExpressionError", "too many groups");
    // Without JIT (an unsupported platform) the interpreter serves.
    jitted_ = pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) == 0;
}

Regex::~Regex()
{
    pcre2_code_free(code_);
}

bool Regex::search(std::string_view subject, std::size_t start, Match& match) const
{
    ThreadMatchState& state = threadState();
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    const int rc = jitted_
        ? pcre2_jit_match(code_, text, subject.size(), start, 0, state.data, state.context)
        : pcre2_match(code_, text, subject.size(), start, 0, state.data, state.context);
    if (rc == PCRE2_ERROR_NOMATCH)
        return false;
    if (rc < 0)
        throw DomError("ERegularExpressionError", errorText(rc));
    // rc is one more than the highest group set; later groups are unset.
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(state.data);
    match.groupCount = rc == 0 ? Match::MaxGroups : static_cast<std::size_t>(rc);
    std::copy(ov, ov + 2 * match.groupCount, match.offsets.begin());
    return true;
}

} // namespace pollinet::pcre
