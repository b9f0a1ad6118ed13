/*
 * Reads a list file once and turns it into the rows a run requests, taking the digest from the
 * same bytes it parses. loadListShard fills the items and a parallel vector of file positions;
 * keepPositions drops rows from both, so that a row number means the same item in either.
 */
#include "cli/ListShard.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/FileContent.h"
#include "core/common/TextDecoding.h"
#include "core/urllist/UrlListCsv.h"

#include <openssl/evp.h>

namespace pollinet::cli {

namespace {

std::string sha256Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw Error(errorkind::General, "SHA-256 is not available");
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        // High half of the byte first: 0xA5 gives "a5".
        text += Hex[digest[i] >> 4];
        text += Hex[digest[i] & 15];
    }
    return text;
}

} // namespace

ListShard loadListShard(const std::string& listFile, char separator,
    const std::optional<Shard>& shard, ReadingIdentity identity)
{
    ListShard all;
    const std::string bytes = readFileBytes(listFile);
    // When not needed, both strings stay empty, and such a reading identifies no file.
    if (identity == ReadingIdentity::Needed) {
        all.reading.sha256 = sha256Hex(bytes);
        all.reading.encoding = fallbackEncodingName(bytes);
    }
    all.reading.separator = separator;
    all.reading.shard = shard.value_or(Shard {});
    std::string converted;
    std::vector<size_t> positions;
    all.items.append(parseUrlListCsvRecords(
        decodeTextWithFallback(bytes, converted), separator,
        [&](size_t position) {
            // With shard 1/3 the positions 1, 4 and 7 pass, as 4 % 3 is 1. The count must be above
            // zero.
            return !shard
                || static_cast<long>(position % static_cast<size_t>(shard->count)) == shard->index;
        },
        positions));
    all.positions.assign(positions.begin(), positions.end());
    return all;
}

size_t keepPositions(ListShard& shard, const std::function<bool(std::int64_t)>& keep)
{
    // Rows are collected first and deleted together, since deleting inside the loop would shift
    // the rows still to come. With positions 2, 5, 8 and 5 refused, gone is {1} and {2, 8} stays.
    std::vector<size_t> gone;
    std::vector<std::int64_t> positions;
    for (size_t row = 0; row < shard.items.size(); ++row) {
        if (keep(shard.positions[row]))
            positions.push_back(shard.positions[row]);
        else
            gone.push_back(row);
    }
    const size_t removed = gone.size();
    shard.items.deleteRows(std::move(gone));
    shard.positions = std::move(positions);
    return removed;
}

} // namespace pollinet::cli
