#pragma once

#include "core/urllist/UrlItem.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pollinet {

// How the list stores an item: its 22 fields packed in one run of bytes. The first byte is the
// width W (1, 2 or 4 bytes) of an offset, the smallest that can hold the item's text size; then
// the end offset of each field (W bytes each, in list order); then the fields' text back to back.
// A typical item so costs its text plus 23 bytes, and any field is found in constant time.

// A read-only view of a packed item. Valid for as long as its list or snapshot keeps the item:
// until the list's next change, or for the snapshot's whole life.
class UrlItemView {
public:
    explicit UrlItemView(const char* packed) noexcept
        : packed_(packed)
    {
    }

    // Field i in list and file order (0 = url ... 21 = regex).
    std::string_view field(int i) const noexcept
    {
        switch (width()) { // the same for nearly every item, so well predicted
        case 1:
            return fieldAt<std::uint8_t>(i);
        case 2:
            return fieldAt<std::uint16_t>(i);
        default:
            return fieldAt<std::uint32_t>(i);
        }
    }
    std::string_view url() const noexcept { return field(0); }
    // Key and value of slot 0 to 9.
    std::string_view key(int slot) const noexcept { return field(1 + 2 * slot); }
    std::string_view value(int slot) const noexcept { return field(2 + 2 * slot); }
    std::string_view regex() const noexcept { return field(ItemFieldCount - 1); }

    // Every field's text back to back.
    std::string_view text() const noexcept { return { textStart(), offset(ItemFieldCount - 1) }; }
    // The bytes the packed item takes.
    size_t packedSize() const noexcept
    {
        return static_cast<size_t>(textStart() - packed_) + offset(ItemFieldCount - 1);
    }

private:
    unsigned width() const noexcept { return static_cast<unsigned char>(packed_[0]); }
    const char* textStart() const noexcept { return packed_ + 1 + width() * ItemFieldCount; }
    // The end of field i in the text.
    size_t offset(int i) const noexcept
    {
        switch (width()) {
        case 1:
            return offsetAt<std::uint8_t>(i);
        case 2:
            return offsetAt<std::uint16_t>(i);
        default:
            return offsetAt<std::uint32_t>(i);
        }
    }
    template <class Offset> size_t offsetAt(int i) const noexcept
    {
        Offset end;
        std::memcpy(&end, packed_ + 1 + sizeof(Offset) * static_cast<unsigned>(i), sizeof end);
        return end;
    }
    template <class Offset> std::string_view fieldAt(int i) const noexcept
    {
        const char* start = packed_ + 1 + sizeof(Offset) * ItemFieldCount;
        const size_t begin = i == 0 ? 0 : offsetAt<Offset>(i - 1);
        return { start + begin, offsetAt<Offset>(i) - begin };
    }

    const char* packed_;
};

// Collects the fields of one item in list order and writes them packed. Meant to be reused from
// item to item: once its buffer has grown, building an item allocates nothing.
class PackedItemBuilder {
public:
    void clear() noexcept
    {
        text_.clear();
        count_ = 0;
    }
    // The next field in list order; fields after the 22nd are ignored, missing ones stay empty.
    void addField(std::string_view text)
    {
        if (count_ == ItemFieldCount)
            return;
        if (text.size() > std::numeric_limits<std::uint32_t>::max() - text_.size())
            throw std::length_error("An item's text is limited to 4 GiB");
        text_.append(text);
        ends_[static_cast<size_t>(count_++)] = static_cast<std::uint32_t>(text_.size());
    }
    // Every field of the item, replacing what was collected.
    void setItem(const UrlItem& item);

    size_t packedSize() const noexcept;
    // Writes packedSize() bytes.
    void writeTo(char* out) const noexcept;

private:
    unsigned width() const noexcept;

    std::string text_;
    std::array<std::uint32_t, ItemFieldCount> ends_ {};
    int count_ = 0;
};

} // namespace pollinet
