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

    // Appends the decoded bytes of the next chunk to out. Raises an "EDecompressionError" when
    // the data is not of the announced coding.
    void feed(std::string_view chunk, std::string& out);

private:
    enum class Kind { None, Gzip, Deflate };
    struct Stream;

    void start(std::string_view firstBytes);

    Kind kind_ = Kind::None;
    std::unique_ptr<Stream> stream_;
    bool ended_ = false;
};

} // namespace pollinet
