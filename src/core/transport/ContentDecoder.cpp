#include "core/transport/ContentDecoder.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/Text.h"

#include <zlib.h>

#include <algorithm>

namespace pollinet {

struct ContentDecoder::Stream {
    z_stream z {};
    bool initialised = false;
    ~Stream()
    {
        if (initialised)
            inflateEnd(&z);
    }
};

namespace {

[[noreturn]] void fail(const char* zlibMessage)
{
    throw Error(errorkind::Decompression,
        std::string("Error while decoding the response body: ")
            + (zlibMessage ? zlibMessage : "invalid data"));
}

// A zlib stream opens with a header whose method is deflate and whose check bits hold.
bool startsWithZlibHeader(std::string_view bytes)
{
    if (bytes.size() < 2)
        return true; // too short to tell; zlib is what the coding names
    auto first = static_cast<unsigned char>(bytes[0]);
    auto second = static_cast<unsigned char>(bytes[1]);
    return (first & 0x0F) == 8 && (first * 256 + second) % 31 == 0;
}

// Appends the bytes when out stays within limit (0: none). A buffer that moves holds its bytes
// twice for a moment, so under a limit the last move comes while the body is at most half the
// limit, straight to the limit's size: a body that reaches its limit holds about that much.
bool appendWithin(std::string& out, std::string_view bytes, size_t limit)
{
    if (limit > 0) {
        if (bytes.size() > limit - out.size())
            return false;
        const size_t needed = out.size() + bytes.size();
        // Doubling from here could lead to a move above half the limit.
        if (needed > out.capacity() && needed > limit / 4)
            out.reserve(limit);
    }
    out.append(bytes);
    return true;
}

} // namespace

ContentDecoder::ContentDecoder(std::string_view contentEncoding)
{
    std::string coding;
    for (const auto& token : splitAt(contentEncoding, ',')) {
        std::string name = asciiLower(trimmed(token));
        if (name.empty() || name == "identity")
            continue;
        if (!coding.empty())
            return; // stacked codings: passed through as received
        coding = name;
    }
    if (coding == "gzip" || coding == "x-gzip")
        kind_ = Kind::Gzip;
    else if (coding == "deflate")
        kind_ = Kind::Deflate;
}

ContentDecoder::~ContentDecoder() = default;

void ContentDecoder::start(std::string_view firstBytes)
{
    stream_ = std::make_unique<Stream>();
    int windowBits = kind_ == Kind::Gzip   ? 16 + MAX_WBITS
        : startsWithZlibHeader(firstBytes) ? MAX_WBITS
                                           : -MAX_WBITS;
    if (inflateInit2(&stream_->z, windowBits) != Z_OK)
        fail(stream_->z.msg);
    stream_->initialised = true;
}

bool ContentDecoder::feed(std::string_view chunk, std::string& out, size_t limit)
{
    if (kind_ == Kind::None)
        return appendWithin(out, chunk, limit);
    if (ended_ || chunk.empty())
        return true; // bytes after the end of the stream are ignored
    if (!stream_)
        start(chunk);
    z_stream& z = stream_->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
    z.avail_in = static_cast<uInt>(chunk.size());
    char buffer[16384];
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        int result = inflate(&z, Z_NO_FLUSH);
        if (!appendWithin(out, std::string_view(buffer, sizeof buffer - z.avail_out), limit))
            return false;
        if (result == Z_STREAM_END) {
            ended_ = true;
            return true;
        }
        if (result == Z_BUF_ERROR)
            return true; // nothing more to do until the next chunk
        if (result != Z_OK)
            fail(z.msg);
    } while (z.avail_in > 0 || z.avail_out == 0);
    return true;
}

void ContentDecoder::finish() const
{
    if (stream_ && !ended_)
        throw Error(
            errorkind::Decompression, "The compressed response body ended before its stream did");
}

} // namespace pollinet
