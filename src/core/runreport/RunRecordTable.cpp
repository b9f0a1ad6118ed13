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
    if (report.position >= 0 && static_cast<size_t>(report.position) < items_.size()
        && report.finalUrl != url(record))
        record.finalUrl = finalUrls_.add(report.finalUrl);
    if (report.status == ItemStatus::Failed)
        record.error = errors_.add(pollinet::errorText(report.errorKind, report.errorMessage));
    if (!report.proxy.host.empty())
        record.proxy = proxies_.add(std::string(proxyTypeWord(report.proxy.type)) + "://"
            + report.proxy.host + ":" + report.proxy.port);
    record.contentType = contentTypes_.add(report.contentType);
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

std::string_view RunRecordTable::finalUrl(const RunRecord& record) const noexcept
{
    if (record.finalUrl == TextPool::None)
        return record.status == ItemStatus::New ? std::string_view() : url(record);
    return finalUrls_.at(record.finalUrl);
}

std::string_view RunRecordTable::contentType(const RunRecord& record) const noexcept
{
    return contentTypes_.at(record.contentType);
}

std::string_view RunRecordTable::proxy(const RunRecord& record) const noexcept
{
    return proxies_.at(record.proxy);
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
    return records_.capacity() * sizeof(RunRecord) + finalUrls_.memoryBytes()
        + errors_.memoryBytes() + proxies_.memoryBytes() + contentTypes_.memoryBytes();
}

} // namespace pollinet
