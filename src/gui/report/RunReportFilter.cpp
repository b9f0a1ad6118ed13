#include "gui/report/RunReportFilter.h"

#include "gui/report/RunReport.h"
#include "gui/report/RunReportModel.h"

#include "core/common/Text.h"

#include <algorithm>

namespace pollinet::gui {

namespace {

bool holds(std::string_view text, const std::string& lowerNeedle)
{
    return std::search(text.begin(), text.end(), lowerNeedle.begin(), lowerNeedle.end(),
               [](char a, char b) { return asciiLower(a) == b; })
        != text.end();
}

} // namespace

RunReportFilter::RunReportFilter(RunReportModel& model, QObject* parent)
    : QSortFilterProxyModel(parent)
    , model_(model)
{
    setSourceModel(&model);
}

void RunReportFilter::setShown(Shown shown)
{
    shown_ = shown;
    invalidateFilter();
}

void RunReportFilter::setFilterText(const QString& text)
{
    text_ = asciiLower(text.toStdString());
    invalidateFilter();
}

bool RunReportFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const RunRecord& r = model_.record(sourceRow);
    const int hundreds = r.httpStatus / 100;
    switch (shown_) {
    case Shown::All:
        break;
    case Shown::Success:
    case Shown::Redirection:
    case Shown::ClientError:
    case Shown::ServerError:
        if (hundreds != static_cast<int>(shown_) + 1)
            return false;
        break;
    case Shown::Failed:
        if (r.status != ItemStatus::Failed)
            return false;
        break;
    }
    if (text_.empty())
        return true;
    const RunRecordTable& table = model_.report().records();
    return holds(table.url(r), text_) || holds(table.finalUrl(r), text_)
        || holds(table.errorText(r), text_);
}

bool RunReportFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const RunRecordTable& table = model_.report().records();
    const RunRecord& a = model_.record(left.row());
    const RunRecord& b = model_.record(right.row());
    switch (static_cast<RunReportModel::Column>(left.column())) {
    case RunReportModel::Number:
        return a.position < b.position;
    case RunReportModel::Url:
        return table.url(a) < table.url(b);
    case RunReportModel::Status:
        return statusWord(a.status) < statusWord(b.status);
    case RunReportModel::Code:
        return a.httpStatus < b.httpStatus;
    case RunReportModel::Time:
        return a.elapsedMs < b.elapsedMs;
    case RunReportModel::Size:
        return a.bytesDecoded < b.bytesDecoded;
    case RunReportModel::ContentType:
        return table.contentType(a) < table.contentType(b);
    case RunReportModel::FinalUrl:
        return table.finalUrl(a) < table.finalUrl(b);
    case RunReportModel::Redirects:
        return a.redirects < b.redirects;
    case RunReportModel::Proxy:
        return table.proxy(a) < table.proxy(b);
    case RunReportModel::Error:
    case RunReportModel::ColumnCount:
        break;
    }
    return table.errorText(a) < table.errorText(b);
}

} // namespace pollinet::gui
