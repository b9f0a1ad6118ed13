#include "core/runreport/RunRecordTable.h"

#include "core/common/Text.h"
#include "core/engine/ProxySelection.h"
#include "core/engine/RequestItem.h"

#include <algorithm>

namespace pollinet {

namespace {

std::uint32_t saturated32(std::int64_t value)
{
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(value, 0, RunRecord::NoTime - std::int64_t { 1 }));
}

// Between the parts of a record's details: no content type, proxy line or URL holds it.
constexpr char DetailSeparator = '\0';

std::uint32_t timeOrNone(std::int64_t milliseconds)
{
    return milliseconds < 0 ? RunRecord::NoTime : saturated32(milliseconds);
}

// The final URL as a record's details keep it: nothing when it is the item's own URL (or none
// is known), AfterOwnUrl and what follows the item's URL when it begins with it (a request adds
// "?" and the parameters, the same for many items), else FullUrl and the URL.
constexpr char AfterOwnUrl = '+';
constexpr char FullUrl = '=';

std::string finalUrlPart(std::string_view finalUrl, std::string_view ownUrl)
{
    if (finalUrl.empty() || finalUrl == ownUrl)
        return {};
    if (!ownUrl.empty() && finalUrl.starts_with(ownUrl))
        return AfterOwnUrl + std::string(finalUrl.substr(ownUrl.size()));
    return FullUrl + std::string(finalUrl);
}

} // namespace

RunRecordTable::RunRecordTable(UrlItemSnapshot items)
    : items_(std::move(items))
{
    records_.reserve(items_.size()); // one allocation for the whole run, never twice its size
}

void RunRecordTable::add(const ItemReport& report, std::uint32_t endedMs)
{
    RunRecord record;
    record.position = static_cast<std::uint32_t>(report.position);
    record.status = report.status;
    record.httpStatus = static_cast<std::uint16_t>(std::clamp<long>(report.httpStatus, 0, 65535));
    record.redirects = static_cast<std::uint8_t>(std::clamp(report.redirects, 0, 255));
    record.elapsedMs = saturated32(report.elapsedMs);
    record.connectMs = timeOrNone(report.connectMs);
    record.firstByteMs = timeOrNone(report.firstByteMs);
    record.endedMs = endedMs;
    record.bytesDecoded = report.bytesReceived;
    record.bytesOnWire = report.bytesOnWire;
    if (report.status == ItemStatus::Failed)
        record.error = errors_.add(pollinet::errorText(report.errorKind, report.errorMessage));
    record.details = detailsOf(report, record);
    records_.push_back(record);
}

// Runs repeat the content type, the proxy and what a request adds to its item's URL from item to
// item: such a record takes the last one's details without a text being made or looked up (this
// runs in the run's one-at-a-time output step, where every microsecond holds up the workers).
std::uint32_t RunRecordTable::detailsOf(const ItemReport& report, const RunRecord& record)
{
    const std::string_view ownUrl = url(record);
    const std::string_view finalUrl = report.finalUrl;
    const bool afterOwnUrl
        = !ownUrl.empty() && finalUrl.size() > ownUrl.size() && finalUrl.starts_with(ownUrl);
    const std::string_view added
        = afterOwnUrl ? finalUrl.substr(ownUrl.size()) : std::string_view();
    const LastDetails& last = lastDetails_;
    if (last.known && afterOwnUrl && added == last.added && report.contentType == last.contentType
        && report.proxy.type == last.proxyType && report.proxy.host == last.proxyHost
        && report.proxy.port == last.proxyPort)
        return last.number;

    std::string details = report.contentType;
    details += DetailSeparator;
    if (!report.proxy.host.empty())
        details += proxyAddress(report.proxy);
    details += DetailSeparator;
    details += finalUrlPart(finalUrl, ownUrl);
    const std::uint32_t number = details.size() > 2 ? details_.add(details) : TextPool::None;
    if (afterOwnUrl)
        lastDetails_ = { true, report.contentType, report.proxy.type, report.proxy.host,
            report.proxy.port, std::string(added), number };
    return number;
}

std::string_view RunRecordTable::url(const RunRecord& record) const noexcept
{
    return record.position < items_.size() ? items_[record.position].item.url()
                                           : std::string_view();
}

ItemId RunRecordTable::id(const RunRecord& record) const noexcept
{
    return record.position < items_.size() ? items_[record.position].id : 0;
}

std::string_view RunRecordTable::detail(const RunRecord& record, int part) const noexcept
{
    std::string_view rest = details_.at(record.details);
    for (; part > 0 && !rest.empty(); --part)
        rest.remove_prefix(std::min(rest.size(), rest.find(DetailSeparator) + 1));
    return rest.substr(0, rest.find(DetailSeparator));
}

std::pair<std::string_view, std::string_view> RunRecordTable::finalUrlParts(
    const RunRecord& record) const noexcept
{
    const std::string_view part = detail(record, 2);
    if (part.empty())
        return { record.status == ItemStatus::New ? std::string_view() : url(record), {} };
    if (part.front() == AfterOwnUrl)
        return { url(record), part.substr(1) };
    return { part.substr(1), {} };
}

std::string RunRecordTable::finalUrl(const RunRecord& record) const
{
    const auto [first, rest] = finalUrlParts(record);
    return std::string(first) + std::string(rest);
}

std::string_view RunRecordTable::contentType(const RunRecord& record) const noexcept
{
    return detail(record, 0);
}

std::string_view RunRecordTable::proxy(const RunRecord& record) const noexcept
{
    return detail(record, 1);
}

std::string_view RunRecordTable::errorText(const RunRecord& record) const noexcept
{
    return errors_.at(record.error);
}

std::string_view RunRecordTable::errorKind(const RunRecord& record) const noexcept
{
    std::string_view text = errorText(record);
    return text.substr(0, text.find(CR));
}

std::string_view RunRecordTable::errorMessage(const RunRecord& record) const noexcept
{
    std::string_view text = errorText(record);
    size_t cr = text.find(CR);
    return cr == std::string_view::npos ? std::string_view() : text.substr(cr + 1);
}

size_t RunRecordTable::memoryBytes() const noexcept
{
    return records_.capacity() * sizeof(RunRecord) + errors_.memoryBytes() + details_.memoryBytes();
}

} // namespace pollinet
