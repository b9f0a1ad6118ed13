#include "core/runreport/RecordExport.h"

#include "core/urllist/UrlListCsv.h"

#include <nlohmann/json.hpp>

namespace pollinet {

namespace {

std::string timeText(std::uint32_t milliseconds)
{
    return milliseconds == RunRecord::NoTime ? std::string() : std::to_string(milliseconds);
}

} // namespace

std::string recordsAsCsv(
    const RunRecordTable& table, const std::vector<size_t>& rows, char separator)
{
    const char* header[] = { "position", "url", "status", "http_status", "elapsed_ms", "connect_ms",
        "first_byte_ms", "bytes_decoded", "bytes_on_wire", "content_type", "final_url", "redirects",
        "proxy", "error_kind", "error_message" };
    std::string text = "\xEF\xBB\xBF";
    auto line = [&](const std::vector<std::string>& fields) {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                text += separator;
            text += quoteCsvField(fields[i], separator);
        }
        text += "\r\n";
    };
    line({ std::begin(header), std::end(header) });
    for (size_t row : rows) {
        const RunRecord& r = table[row];
        line({ std::to_string(r.position), std::string(table.url(r)),
            std::string(statusWord(r.status)), r.httpStatus ? std::to_string(r.httpStatus) : "",
            std::to_string(r.elapsedMs), timeText(r.connectMs), timeText(r.firstByteMs),
            std::to_string(r.bytesDecoded), std::to_string(r.bytesOnWire),
            std::string(table.contentType(r)), std::string(table.finalUrl(r)),
            std::to_string(r.redirects), std::string(table.proxy(r)),
            std::string(table.errorKind(r)), std::string(table.errorMessage(r)) });
    }
    return text;
}

std::string recordsAsJsonLines(const RunRecordTable& table, const std::vector<size_t>& rows)
{
    using Json = nlohmann::ordered_json;
    std::string text;
    for (size_t row : rows) {
        const RunRecord& r = table[row];
        Json line;
        line["position"] = r.position;
        line["url"] = std::string(table.url(r));
        line["status"] = statusWord(r.status);
        if (r.httpStatus != 0)
            line["http_status"] = r.httpStatus;
        line["elapsed_ms"] = r.elapsedMs;
        if (r.connectMs != RunRecord::NoTime)
            line["connect_ms"] = r.connectMs;
        if (r.firstByteMs != RunRecord::NoTime)
            line["first_byte_ms"] = r.firstByteMs;
        line["bytes_decoded"] = r.bytesDecoded;
        line["bytes_on_wire"] = r.bytesOnWire;
        if (!table.contentType(r).empty())
            line["content_type"] = std::string(table.contentType(r));
        if (std::string finalUrl = table.finalUrl(r); !finalUrl.empty())
            line["final_url"] = std::move(finalUrl);
        line["redirects"] = r.redirects;
        if (!table.proxy(r).empty())
            line["proxy"] = std::string(table.proxy(r));
        if (r.status == ItemStatus::Failed) {
            line["error_kind"] = std::string(table.errorKind(r));
            line["error_message"] = std::string(table.errorMessage(r));
        }
        text += line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    }
    return text;
}

} // namespace pollinet
