/*
 * Packs one item's fields. The text and end offsets collected so far fix the offset width, which
 * sets both the size to reserve and the layout written, so no field may be added between
 * packedSize() and writeTo().
 */
#include "core/urllist/PackedItem.h"

#include <limits>

namespace pollinet {

void PackedItemBuilder::setItem(const UrlItem& item)
{
    clear();
    for (int i = 0; i < ItemFieldCount; ++i)
        addField(item.field(i));
}

unsigned PackedItemBuilder::width() const noexcept
{
    // The last end offset equals the text size, so that size alone decides: 255 bytes fit width 1,
    // 256 need width 2.
    if (text_.size() <= std::numeric_limits<std::uint8_t>::max())
        return 1;
    if (text_.size() <= std::numeric_limits<std::uint16_t>::max())
        return 2;
    return 4;
}

size_t PackedItemBuilder::packedSize() const noexcept
{
    return 1 + width() * ItemFieldCount + text_.size();
}

void PackedItemBuilder::writeTo(char* out) const noexcept
{
    const unsigned w = width();
    *out++ = static_cast<char>(w);
    const auto size = static_cast<std::uint32_t>(text_.size());
    for (int i = 0; i < ItemFieldCount; ++i) {
        // Fields that were not collected end where the text ends, so they read back empty.
        const std::uint32_t end = i < count_ ? ends_[static_cast<size_t>(i)] : size;
        if (w == 1) {
            *out = static_cast<char>(end);
        } else if (w == 2) {
            const auto narrow = static_cast<std::uint16_t>(end);
            std::memcpy(out, &narrow, sizeof narrow);
        } else {
            std::memcpy(out, &end, sizeof end);
        }
        out += w;
    }
    std::memcpy(out, text_.data(), text_.size());
}

} // namespace pollinet
