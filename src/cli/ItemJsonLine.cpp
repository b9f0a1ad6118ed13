#include "cli/ItemJsonLine.h"

#include <nlohmann/json.hpp>

namespace pollinet::cli {

namespace {

const char* outputWord(OutputOutcome outcome)
{
    switch (outcome) {
    case OutputOutcome::Saved:
        return "saved";
    case OutputOutcome::Failed:
        return "failed";
    case OutputOutcome::None:
        break;
    }
    return "none";
}

} // namespace

std::string itemJsonLine(std::int64_t position, UrlItemView item, const ItemReport& report)
{
    using Json = nlohmann::ordered_json;
    Json line;
    line["position"] = position;
    line["status"] = statusWord(report.status);
    line["url"] = std::string(item.url());
    Json parameters = Json::array();
    for (int slot = 0; slot < KeySlotCount; ++slot)
        if (!item.key(slot).empty()) // the slots a request sends
            parameters.push_back({ { "key", std::string(item.key(slot)) },
                { "value", std::string(item.value(slot)) } });
    line["parameters"] = std::move(parameters);
    if (report.status != ItemStatus::New) {
        if (report.httpStatus != 0)
            line["http_status"] = report.httpStatus;
        if (report.status == ItemStatus::Failed) {
            line["error_kind"] = report.errorKind;
            line["error_message"] = report.errorMessage;
        }
        if (!report.proxy.host.empty()) {
            Json proxy = { { "type", proxyTypeWord(report.proxy.type) },
                { "host", report.proxy.host }, { "port", report.proxy.port } };
            if (!report.proxy.user.empty())
                proxy["user"] = report.proxy.user;
            line["proxy"] = std::move(proxy);
        }
        line["elapsed_ms"] = report.elapsedMs;
        line["bytes_received"] = report.bytesReceived;
        if (!report.finalUrl.empty())
            line["final_url"] = report.finalUrl;
        line["redirects"] = report.redirects;
        if (report.connectMs >= 0)
            line["connect_ms"] = report.connectMs;
        if (report.firstByteMs >= 0)
            line["first_byte_ms"] = report.firstByteMs;
        line["bytes_decoded"] = report.bytesReceived;
        line["bytes_on_wire"] = report.bytesOnWire;
        if (!report.contentType.empty())
            line["content_type"] = report.contentType;
        line["retries"] = report.retries;
        line["output"] = outputWord(report.output);
        if (report.output == OutputOutcome::Failed)
            line["output_error"] = report.outputError;
    }
    if (report.result)
        line["result"] = *report.result;
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace pollinet::cli
