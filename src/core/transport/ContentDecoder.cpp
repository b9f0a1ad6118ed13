#include "core/transport/ContentDecoder.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/Text.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>

namespace pollinet {

enum class ContentDecoder::Flow {
    Continue, // more bytes are welcome
    Full, // the decoded body reached its limit
    Done, // nothing that follows can change the decoded body
};

namespace {

[[noreturn]] void fail(const char* zlibMessage)
{
    throw Error(errorkind::Decompression,
        std::string("Error while decoding the response body: ")
            + (zlibMessage ? zlibMessage : "invalid data"));
}

// A zlib stream opens with a header whose method is deflate and whose check bits hold.
bool isZlibHeader(unsigned char first, unsigned char second)
{
    return (first & 0x0F) == 8 && (first * 256 + second) % 31 == 0;
}

bool isGzipMagic(unsigned char first, unsigned char second)
{
    return first == 0x1F && second == 0x8B;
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

// One coding's decompressor. A stream starts once its first two bytes are known (they tell a
// zlib stream from a raw one); after a gzip member another member may follow, and anything else
// after the end is ignored.
class ContentDecoder::Stage {
public:
    explicit Stage(bool gzip)
        : gzip_(gzip)
    {
    }
    ~Stage()
    {
        if (initialised_)
            inflateEnd(&z_);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // Decodes the bytes, handing every piece of output to next (a function of a piece that
    // answers a Flow).
    template <typename Next> Flow decode(std::string_view bytes, Next&& next)
    {
        while (!bytes.empty()) {
            if (state_ == State::Ended)
                return Flow::Done;
            if (state_ == State::Inflating) {
                if (Flow flow = inflateFrom(bytes, next); flow != Flow::Continue)
                    return flow;
                continue;
            }
            if (pending_.empty() && bytes.size() == 1) {
                pending_ = bytes;
                return Flow::Continue;
            }
            const std::string opening
                = pending_.empty() ? std::string(bytes.substr(0, 2)) : pending_ + bytes.front();
            const auto first = static_cast<unsigned char>(opening[0]);
            const auto second = static_cast<unsigned char>(opening[1]);
            if (state_ == State::BetweenMembers && !isGzipMagic(first, second)) {
                state_ = State::Ended;
                return Flow::Done;
            }
            begin(first, second);
            if (!pending_.empty()) {
                std::string_view held = pending_;
                Flow flow = inflateFrom(held, next);
                pending_.clear();
                if (flow != Flow::Continue)
                    return flow;
            }
        }
        return Flow::Continue;
    }

    // A stream began and has not reached its end.
    bool isCut() const
    {
        return state_ == State::Inflating || (state_ == State::AwaitingStream && !pending_.empty());
    }

private:
    enum class State { AwaitingStream, Inflating, BetweenMembers, Ended };

    void begin(unsigned char first, unsigned char second)
    {
        state_ = State::Inflating;
        if (initialised_) {
            if (inflateReset(&z_) != Z_OK)
                fail(z_.msg);
            return;
        }
        const int windowBits = gzip_      ? 16 + MAX_WBITS
            : isZlibHeader(first, second) ? MAX_WBITS
                                          : -MAX_WBITS;
        if (inflateInit2(&z_, windowBits) != Z_OK)
            fail(z_.msg);
        initialised_ = true;
    }

    // Inflates from the front of bytes until they are used up or the stream ends, taking what
    // was used off bytes.
    template <typename Next> Flow inflateFrom(std::string_view& bytes, Next& next)
    {
        const size_t size = std::min<size_t>(bytes.size(), std::numeric_limits<uInt>::max());
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        z_.avail_in = static_cast<uInt>(size);
        for (;;) {
            z_.next_out = reinterpret_cast<Bytef*>(buffer_.data());
            z_.avail_out = static_cast<uInt>(buffer_.size());
            const int result = inflate(&z_, Z_NO_FLUSH);
            const size_t produced = buffer_.size() - z_.avail_out;
            if (produced > 0) {
                const Flow flow = next(std::string_view(buffer_.data(), produced));
                if (flow == Flow::Done)
                    state_ = State::Ended;
                if (flow != Flow::Continue)
                    return flow;
            }
            if (result == Z_STREAM_END) {
                bytes.remove_prefix(size - z_.avail_in);
                state_ = gzip_ ? State::BetweenMembers : State::Ended;
                return Flow::Continue;
            }
            // All input used: done, also when the last call had nothing left to give (it filled
            // the buffer exactly, and zlib says so with Z_BUF_ERROR).
            if (z_.avail_in == 0 && (z_.avail_out > 0 || result == Z_BUF_ERROR)) {
                bytes.remove_prefix(size);
                return Flow::Continue;
            }
            if (result != Z_OK)
                fail(z_.msg);
        }
    }

    const bool gzip_;
    State state_ = State::AwaitingStream;
    std::string pending_; // the first byte of a stream whose second has not come yet
    z_stream z_ {};
    bool initialised_ = false;
    std::array<char, 16384> buffer_;
};

ContentDecoder::ContentDecoder(std::string_view contentEncoding)
{
    if (contentEncoding.empty())
        return; // most bodies: nothing to undo
    std::vector<bool> applied; // gzip or deflate, in the order the server applied them
    for (const auto& token : splitAt(contentEncoding, ',')) {
        const std::string name = asciiLower(trimmed(token));
        if (name.empty() || name == "identity")
            continue;
        if (name != "gzip" && name != "x-gzip" && name != "deflate") {
            undecodedReason_ = "The response body is in the content coding \""
                + std::string(trimmed(token)) + "\", which cannot be decoded";
            return;
        }
        applied.push_back(name != "deflate");
    }
    if (applied.size() > MaxContentCodings) {
        undecodedReason_ = "The response body has " + std::to_string(applied.size())
            + " content codings, more than the " + std::to_string(MaxContentCodings)
            + " that can be decoded";
        return;
    }
    for (auto coding = applied.rbegin(); coding != applied.rend(); ++coding)
        stages_.push_back(std::make_unique<Stage>(*coding));
}

ContentDecoder::~ContentDecoder() = default;

bool ContentDecoder::feed(std::string_view chunk, std::string& out, size_t limit)
{
    return chunk.empty() || pass(0, chunk, out, limit) != Flow::Full;
}

ContentDecoder::Flow ContentDecoder::pass(
    size_t stage, std::string_view bytes, std::string& out, size_t limit)
{
    if (stage == stages_.size())
        return appendWithin(out, bytes, limit) ? Flow::Continue : Flow::Full;
    return stages_[stage]->decode(
        bytes, [&](std::string_view piece) { return pass(stage + 1, piece, out, limit); });
}

void ContentDecoder::finish() const
{
    for (const auto& stage : stages_)
        if (stage->isCut())
            throw Error(errorkind::Decompression,
                "The compressed response body ended before its stream did");
}

} // namespace pollinet
