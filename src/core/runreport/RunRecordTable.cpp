#include "core/runreport/RunRecordTable.h"

#include "core/common/Text.h"
#include "core/engine/RequestItem.h"
#include "core/transport/RequestChoices.h"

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
    std::string details = report.contentType;
    details += DetailSeparator;
    if (!report.proxy.host.empty())
        details += std::string(proxyTypeWord(report.proxy.type)) + "://" + report.proxy.host + ":"
            + report.proxy.port;
    details += DetailSeparator;
    if (report.position >= 0 && static_cast<size_t>(report.position) < items_.size()
        && report.finalUrl != url(record))
        details += report.finalUrl;
    record.details = details.size() > 2 ? details_.add(details) : TextPool::None;
    records_.push_back(record);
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

std::string_view RunRecordTable::finalUrl(const RunRecord& record) const noexcept
{
    std::string_view other = detail(record, 2);
    if (other.empty())
        return record.status == ItemStatus::New ? std::string_view() : url(record);
    return other;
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
