#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// Undoes the content codings of a response body while it arrives, the last one applied first:
// gzip (also x-gzip; a body of several gzip members is decoded whole) and deflate (a zlib stream,
// or a raw one as some servers send). Identity is no coding. A body in a coding not named here,
// or in more than MaxContentCodings codings, passes through as received and undecodedReason()
// says why: it is not the response's text, though an answer whose body is not wanted (a
// redirect, a failing status) is still an answer.
class ContentDecoder {
public:
    static constexpr size_t MaxContentCodings = 5;

    // contentEncoding: the codings in the order they were applied, separated by commas (the
    // values of every Content-Encoding header, joined).
    explicit ContentDecoder(std::string_view contentEncoding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder&) = delete;
    ContentDecoder& operator=(const ContentDecoder&) = delete;

    // Appends the decoded bytes of the next chunk to out while out stays within limit bytes (0:
    // no limit). Answers false, having appended nothing beyond the limit, when it would not.
    // Raises an "EDecompressionError" when the data is not of the announced coding.
    [[nodiscard]] bool feed(std::string_view chunk, std::string& out, size_t limit);
    // After the last chunk: raises an "EDecompressionError" when a compressed stream that began
    // has not reached its end, so a cut body is not taken for the whole.
    void finish() const;
    // Why the body is passed through still coded (the message of the error a caller raises when
    // it wants the body's text); empty when the codings are undone.
    const std::string& undecodedReason() const noexcept { return undecodedReason_; }

private:
    class Stage;
    enum class Flow;

    Flow pass(size_t stage, std::string_view bytes, std::string& out, size_t limit);

    std::vector<std::unique_ptr<Stage>> stages_; // in the order the body goes through them
    std::string undecodedReason_;
};

} // namespace pollinet
