#include "core/transport/ContentDecoder.h"
#include "core/common/ErrorKinds.h"

#include "core/common/Error.h"
#include "core/common/Text.h"

#include <zlib.h>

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
    auto fits = [&](size_t more) { return limit == 0 || more <= limit - out.size(); };
    if (kind_ == Kind::None) {
        if (!fits(chunk.size()))
            return false;
        out.append(chunk);
        return true;
    }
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
        size_t produced = sizeof buffer - z.avail_out;
        if (!fits(produced))
            return false;
        out.append(buffer, produced);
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
