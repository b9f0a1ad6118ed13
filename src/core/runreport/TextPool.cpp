#include "core/runreport/TextPool.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace pollinet {

std::uint32_t TextPool::add(std::string_view text)
{
    if (text.empty())
        return None;
    if (auto found = recent_.find(text); found != recent_.end())
        return found->second;
    if (ends_.size() > std::numeric_limits<std::uint32_t>::max() - 1)
        throw std::length_error("A run's record holds at most 4,294,967,294 texts");
    if (recent_.size() >= RecentTexts)
        recent_.clear();
    // Grown by a quarter at a time, not doubled: a pool of a million final URLs would otherwise
    // hold up to twice their size.
    if (bytes_.size() + text.size() > bytes_.capacity())
        bytes_.reserve(bytes_.size() + text.size() + std::max<size_t>(bytes_.size() / 4, 4096));
    if (ends_.size() == ends_.capacity())
        ends_.reserve(ends_.size() + std::max<size_t>(ends_.size() / 4, 64));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    ends_.push_back(bytes_.size());
    const auto number = static_cast<std::uint32_t>(ends_.size() - 1);
    recent_.emplace(std::string(text), number);
    return number;
}

std::string_view TextPool::at(std::uint32_t number) const noexcept
{
    if (number == None || number >= ends_.size())
        return {};
    const std::uint64_t begin = ends_[number - 1];
    return std::string_view(bytes_.data() + begin, ends_[number] - begin);
}

size_t TextPool::memoryBytes() const noexcept
{
    size_t recent = recent_.bucket_count() * sizeof(void*);
    for (const auto& [text, number] : recent_)
        recent += sizeof(std::pair<const std::string, std::uint32_t>) + 2 * sizeof(void*)
            + (text.size() > 15 ? text.capacity() : 0);
    return bytes_.capacity() + ends_.capacity() * sizeof(std::uint64_t) + recent;
}

} // namespace pollinet
