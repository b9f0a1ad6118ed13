#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pollinet {

// Undoes the content coding of a response body while it arrives: gzip (also x-gzip) and deflate
// (a zlib stream, or a raw one as some servers send). Identity and codings it does not know pass
// through unchanged.
class ContentDecoder {
public:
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

private:
    enum class Kind { None, Gzip, Deflate };
    struct Stream;

    void start(std::string_view firstBytes);

    Kind kind_ = Kind::None;
    std::unique_ptr<Stream> stream_;
    bool ended_ = false;
};

} // namespace pollinet
