#include "core/common/Regex.h"

#include "core/common/ErrorKinds.h"

#include <algorithm>
#include <new>
#include <string>

namespace pollinet {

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
        data = pcre2_match_data_create(RegexMatch::MaxGroups, nullptr);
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

RegexCompileError::RegexCompileError(std::string reason, std::size_t offset)
    : Error(errorkind::RegularExpression, reason + " at offset " + std::to_string(offset))
    , reason_(std::move(reason))
    , offset_(offset)
{
}

Regex::Regex(std::string_view pattern, std::uint32_t options, bool anyCrLfNewline)
{
    pcre2_compile_context* context = nullptr;
    if (anyCrLfNewline) {
        context = pcre2_compile_context_create(nullptr);
        if (!context)
            throw std::bad_alloc();
        pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
    }
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
        options | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, context);
    pcre2_compile_context_free(context);
    if (!code_)
        throw RegexCompileError(errorText(error), offset);
    // Without JIT (an unsupported platform) the interpreter serves.
    jitted_ = pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) == 0;
}

Regex::~Regex()
{
    pcre2_code_free(code_);
}

bool Regex::search(std::string_view subject, std::size_t start, RegexMatch& match,
    std::uint32_t matchOptions) const
{
    ThreadMatchState& state = threadState();
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    // The JIT fast path takes no match options; pcre2_match still uses the JIT code where it can.
    const int rc = jitted_ && matchOptions == 0
        ? pcre2_jit_match(
            code_, text, subject.size(), start, matchOptions, state.data, state.context)
        : pcre2_match(code_, text, subject.size(), start, matchOptions, state.data, state.context);
    if (rc == PCRE2_ERROR_NOMATCH)
        return false;
    if (rc < 0)
        throw Error(errorkind::RegularExpression, errorText(rc));
    // rc is one more than the highest group set; 0 means more groups were set than there is room
    // for, all of the room being used.
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(state.data);
    match.groupCount = rc == 0 ? RegexMatch::MaxGroups : static_cast<std::size_t>(rc);
    std::copy(ov, ov + 2 * match.groupCount, match.offsets.begin());
    return true;
}

} // namespace pollinet
