#pragma once

#include "core/common/LocaleInfo.h"

#include <QAbstractTableModel>

namespace pollinet {
struct RunRecord;
}

namespace pollinet::gui {

class RunReport;

// The table of the Run Report's "Items" tab: one row per record of the last run, in the order the
// items ended, every cell read from the records when a view asks for it. Rows come in batches,
// at most ten a second, while the run goes on.
class RunReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Number,
        Url,
        Status,
        Code,
        Time,
        Size,
        ContentType,
        FinalUrl,
        Redirects,
        Proxy,
        Error,
        ColumnCount
    };
    RunReportModel(const RunReport& report, const LocaleInfo& locale, QObject* parent = nullptr);

    const RunReport& report() const { return report_; }
    const RunRecord& record(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void showNewRecords();

    const RunReport& report_;
    const LocaleInfo& locale_;
    int rows_ = 0; // the records the views have been told of
};

} // namespace pollinet::gui
