#include "gui/report/RunReportModel.h"

#include "gui/report/RunReport.h"

namespace pollinet::gui {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const char* const Captions[] = { "#", "URL", "Status", "Code", "Time (ms)", "Size", "Content Type",
    "Final URL", "Redirects", "Proxy", "Error" };

} // namespace

RunReportModel::RunReportModel(const RunReport& report, const LocaleInfo& locale, QObject* parent)
    : QAbstractTableModel(parent)
    , report_(report)
    , locale_(locale)
{
    rows_ = static_cast<int>(report.records().size());
    connect(&report, &RunReport::began, this, [this] {
        beginResetModel();
        rows_ = 0;
        endResetModel();
    });
    connect(&report, &RunReport::recordsAdded, this, &RunReportModel::showNewRecords);
}

void RunReportModel::showNewRecords()
{
    const int now = static_cast<int>(report_.records().size());
    if (now <= rows_)
        return;
    beginInsertRows({}, rows_, now - 1);
    rows_ = now;
    endInsertRows();
}

const RunRecord& RunReportModel::record(int row) const
{
    return report_.records()[static_cast<size_t>(row)];
}

int RunReportModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int RunReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RunReportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_
        || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return {};
    const RunRecordTable& table = report_.records();
    const RunRecord& r = record(index.row());
    const auto column = static_cast<Column>(index.column());
    const bool numeric = column == Number || column == Code || column == Time || column == Size
        || column == Redirects;
    if (role == Qt::TextAlignmentRole)
        return numeric ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    switch (column) {
    case Number:
        return fromUtf8(formatCount(static_cast<std::int64_t>(r.position) + 1, locale_));
    case Url:
        return fromUtf8(table.url(r));
    case Status:
        return fromUtf8(statusWord(r.status));
    case Code:
        return r.httpStatus ? QString::number(r.httpStatus) : QString();
    case Time:
        return r.status == ItemStatus::New ? QString() : QString::number(r.elapsedMs);
    case Size:
        return r.status == ItemStatus::New
            ? QString()
            : fromUtf8(formatCount(static_cast<std::int64_t>(r.bytesDecoded), locale_));
    case ContentType:
        return fromUtf8(table.contentType(r));
    case FinalUrl:
        return fromUtf8(table.finalUrl(r));
    case Redirects:
        return r.status == ItemStatus::New ? QString() : QString::number(r.redirects);
    case Proxy:
        return fromUtf8(table.proxy(r));
    case Error: {
        // One line in a cell: the kind, then the message.
        const std::string_view message = table.errorMessage(r);
        QString text = fromUtf8(table.errorKind(r));
        if (!message.empty())
            text += QStringLiteral(": ") + fromUtf8(message);
        return text.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    case ColumnCount:
        break;
    }
    return {};
}

QVariant RunReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= ColumnCount)
        return {};
    return QLatin1String(Captions[section]);
}

} // namespace pollinet::gui
