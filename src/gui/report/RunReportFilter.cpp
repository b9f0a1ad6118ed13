#include "gui/report/RunReportFilter.h"

#include "gui/report/RunReport.h"
#include "gui/report/RunReportModel.h"

#include "core/common/Text.h"

#include <algorithm>
#include <compare>

namespace pollinet::gui {

namespace {

bool holds(std::string_view text, const std::string& lowerNeedle)
{
    return std::search(text.begin(), text.end(), lowerNeedle.begin(), lowerNeedle.end(),
               [](char a, char b) { return asciiLower(a) == b; })
        != text.end();
}

// The same for a text given as two parts read one after the other, without joining them: the
// needle lies in one part or across where they meet.
bool holds(std::pair<std::string_view, std::string_view> text, const std::string& lowerNeedle)
{
    if (holds(text.first, lowerNeedle) || holds(text.second, lowerNeedle))
        return true;
    if (lowerNeedle.size() < 2 || text.first.empty() || text.second.empty())
        return false;
    const size_t reach = lowerNeedle.size() - 1;
    std::string meeting(text.first.substr(text.first.size() - std::min(reach, text.first.size())));
    meeting += text.second.substr(0, reach);
    return holds(meeting, lowerNeedle);
}

// Two texts, each given as two parts read one after the other.
std::weak_ordering compareJoined(std::pair<std::string_view, std::string_view> a,
    std::pair<std::string_view, std::string_view> b)
{
    for (;;) {
        if (a.first.empty())
            a = { a.second, {} };
        if (b.first.empty())
            b = { b.second, {} };
        if (a.first.empty() || b.first.empty())
            return a.first.size() <=> b.first.size();
        const size_t common = std::min(a.first.size(), b.first.size());
        if (const int order = a.first.substr(0, common).compare(b.first.substr(0, common)))
            return order <=> 0;
        a.first.remove_prefix(common);
        b.first.remove_prefix(common);
    }
}

std::weak_ordering compare(
    const RunRecordTable& table, const RunRecord& a, const RunRecord& b, int column)
{
    switch (static_cast<RunReportModel::Column>(column)) {
    case RunReportModel::Number:
        return a.position <=> b.position;
    case RunReportModel::Url:
        return table.url(a) <=> table.url(b);
    case RunReportModel::Status:
        return statusWord(a.status) <=> statusWord(b.status);
    case RunReportModel::Code:
        return a.httpStatus <=> b.httpStatus;
    case RunReportModel::Time:
        return a.elapsedMs <=> b.elapsedMs;
    case RunReportModel::Size:
        return a.bytesDecoded <=> b.bytesDecoded;
    case RunReportModel::ContentType:
        return table.contentType(a) <=> table.contentType(b);
    case RunReportModel::FinalUrl:
        return compareJoined(table.finalUrlParts(a), table.finalUrlParts(b));
    case RunReportModel::Redirects:
        return a.redirects <=> b.redirects;
    case RunReportModel::Proxy:
        return table.proxy(a) <=> table.proxy(b);
    case RunReportModel::Error:
    case RunReportModel::ColumnCount:
        break;
    }
    return table.errorText(a) <=> table.errorText(b);
}

} // namespace

RunReportFilter::RunReportFilter(RunReportModel& model, QObject* parent)
    : QAbstractTableModel(parent)
    , model_(model)
    , everyRow_(model.rowCount())
{
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        collectRows();
        endResetModel();
    });
    connect(&model, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex&, int first, int last) { takeNewRows(first, last); });
}

void RunReportFilter::setShown(Shown shown)
{
    changeLayout([&] {
        shown_ = shown;
        collectRows();
    });
}

void RunReportFilter::setFilterText(const QString& text)
{
    changeLayout([&] {
        text_ = asciiLower(text.toStdString());
        collectRows();
    });
}

void RunReportFilter::sort(int column, Qt::SortOrder order)
{
    changeLayout([&] {
        sortColumn_ = column < 0 || column >= RunReportModel::ColumnCount ? -1 : column;
        sortOrder_ = order;
        collectRows();
    });
}

int RunReportFilter::sourceRow(int row) const
{
    return showsEveryRowInOrder() ? row : static_cast<int>(rows_[static_cast<size_t>(row)]);
}

int RunReportFilter::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return showsEveryRowInOrder() ? everyRow_ : static_cast<int>(rows_.size());
}

int RunReportFilter::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RunReportModel::ColumnCount;
}

QVariant RunReportFilter::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    return model_.data(model_.index(sourceRow(index.row()), index.column()), role);
}

QVariant RunReportFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    return model_.headerData(section, orientation, role);
}

bool RunReportFilter::showsEveryRowInOrder() const
{
    return sortColumn_ < 0 && shown_ == Shown::All && text_.empty();
}

bool RunReportFilter::accepts(int sourceRow) const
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
    return holds(table.url(r), text_) || holds(table.finalUrlParts(r), text_)
        || holds(table.errorText(r), text_);
}

bool RunReportFilter::showsBefore(std::uint32_t left, std::uint32_t right) const
{
    if (sortColumn_ < 0)
        return left < right;
    const RunRecord& a = model_.record(static_cast<int>(left));
    const RunRecord& b = model_.record(static_cast<int>(right));
    const RunRecordTable& table = model_.report().records();
    const std::weak_ordering order = compare(table, a, b, sortColumn_);
    if (order == 0)
        return left < right; // ties in the order the items ended, either way
    return sortOrder_ == Qt::AscendingOrder ? order < 0 : order > 0;
}

void RunReportFilter::collectRows()
{
    rows_.clear();
    rows_.shrink_to_fit();
    everyRow_ = model_.rowCount();
    if (showsEveryRowInOrder())
        return;
    rows_.reserve(static_cast<size_t>(everyRow_));
    for (int row = 0; row < everyRow_; ++row)
        if (accepts(row))
            rows_.push_back(static_cast<std::uint32_t>(row));
    rows_.shrink_to_fit();
    // In place: a stable sort would take a buffer as large as the rows.
    if (sortColumn_ >= 0)
        std::sort(rows_.begin(), rows_.end(), ordered());
}

int RunReportFilter::rowShowing(int sourceRow) const
{
    if (showsEveryRowInOrder())
        return sourceRow < everyRow_ ? sourceRow : -1;
    const auto source = static_cast<std::uint32_t>(sourceRow);
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), source, ordered());
    return at != rows_.end() && *at == source ? static_cast<int>(at - rows_.begin()) : -1;
}

template <typename Change> void RunReportFilter::changeLayout(Change change)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList held = persistentIndexList();
    std::vector<int> heldRows;
    heldRows.reserve(static_cast<size_t>(held.size()));
    for (const QModelIndex& index : held)
        heldRows.push_back(sourceRow(index.row()));
    change();
    if (!held.isEmpty()) {
        QModelIndexList moved;
        moved.reserve(held.size());
        for (qsizetype i = 0; i < held.size(); ++i) {
            const int row = rowShowing(heldRows[static_cast<size_t>(i)]);
            moved << (row < 0 ? QModelIndex() : index(row, held[i].column()));
        }
        changePersistentIndexList(held, moved);
    }
    emit layoutChanged();
}

void RunReportFilter::takeNewRows(int first, int last)
{
    if (last < first)
        return;
    if (showsEveryRowInOrder()) {
        beginInsertRows({}, everyRow_, everyRow_ + (last - first));
        everyRow_ += last - first + 1;
        endInsertRows();
        return;
    }
    const int taken = last - first + 1;
    std::vector<std::uint32_t> fresh;
    for (int row = first; row <= last; ++row)
        if (accepts(row))
            fresh.push_back(static_cast<std::uint32_t>(row));
    if (fresh.empty()) {
        everyRow_ += taken;
        return;
    }
    if (sortColumn_ < 0) {
        const int at = static_cast<int>(rows_.size());
        beginInsertRows({}, at, at + static_cast<int>(fresh.size()) - 1);
        everyRow_ += taken;
        rows_.insert(rows_.end(), fresh.begin(), fresh.end());
        endInsertRows();
        return;
    }
    // Sorted: each new row goes after the rows already shown that it ties with.
    changeLayout([&] {
        everyRow_ += taken;
        const auto before = static_cast<std::ptrdiff_t>(rows_.size());
        std::sort(fresh.begin(), fresh.end(), ordered());
        rows_.insert(rows_.end(), fresh.begin(), fresh.end());
        std::inplace_merge(rows_.begin(), rows_.begin() + before, rows_.end(), ordered());
    });
}

} // namespace pollinet::gui
