#pragma once

#include "core/engine/ItemReport.h"
#include "core/runreport/RunRecord.h"
#include "core/runreport/TextPool.h"
#include "core/urllist/UrlItemSnapshot.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pollinet {

// The records of one run's items, in the order the items ended, over the run's own items: the
// URLs are the list's, shared, never copied. Filled on the front end's UI thread from each
// ItemReport; a report window or summary reads it there.
class RunRecordTable {
public:
    // items: those of the run, as it was given them.
    explicit RunRecordTable(UrlItemSnapshot items = UrlItemSnapshot(emptyItemTable()));

    // endedMs: when the item ended, from the start of the run.
    void add(const ItemReport& report, std::uint32_t endedMs);

    // The items the run was given, and the records of those that have ended.
    size_t itemCount() const noexcept { return items_.size(); }
    size_t size() const noexcept { return records_.size(); }
    const RunRecord& operator[](size_t row) const noexcept { return records_[row]; }

    // The texts of a record.
    std::string_view url(const RunRecord& record) const noexcept;
    ItemId id(const RunRecord& record) const noexcept;
    std::string finalUrl(const RunRecord& record) const;
    // The final URL in two parts to be read one after the other (most are their item's URL and
    // what the request added to it), to compare or search without making the text.
    std::pair<std::string_view, std::string_view> finalUrlParts(
        const RunRecord& record) const noexcept;
    std::string_view contentType(const RunRecord& record) const noexcept;
    std::string_view proxy(const RunRecord& record) const noexcept;
    // The error text (kind, CR, message), and the kind alone.
    std::string_view errorText(const RunRecord& record) const noexcept;
    std::string_view errorKind(const RunRecord& record) const noexcept;
    std::string_view errorMessage(const RunRecord& record) const noexcept;

    // What the records take beside the URLs they share with the list.
    size_t memoryBytes() const noexcept;

private:
    UrlItemSnapshot items_;
    std::vector<RunRecord> records_;
    // The three parts of a record's details, by number: content type, proxy, final URL.
    std::string_view detail(const RunRecord& record, int part) const noexcept;

    std::uint32_t detailsOf(const ItemReport& report, const RunRecord& record);

    TextPool errors_;
    TextPool details_;
    // The details of the last record whose final URL began with its item's, and their number.
    struct LastDetails {
        bool known = false;
        std::string contentType;
        ProxyType proxyType = ProxyType::Http;
        std::string proxyHost;
        std::string proxyPort;
        std::string added; // to the item's URL
        std::uint32_t number = TextPool::None;
    } lastDetails_;
};

} // namespace pollinet
