#pragma once

#include <QSortFilterProxyModel>

#include <string>

namespace pollinet::gui {

class RunReportModel;

// The rows of the Run Report that "Show:" and "Filter:" let through, sorted by any column; reads
// the records themselves rather than each cell's text, so a million rows sort and filter fast.
class RunReportFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // The choices of "Show:", in its order.
    enum class Shown { All, Success, Redirection, ClientError, ServerError, Failed };

    explicit RunReportFilter(RunReportModel& model, QObject* parent = nullptr);

    void setShown(Shown shown);
    // Rows whose URL, final URL (and so their hosts) or error holds the text, without regard to
    // case; every row when it is empty.
    void setFilterText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    RunReportModel& model_;
    Shown shown_ = Shown::All;
    std::string text_; // UTF-8, in lower case (ASCII letters)
};

} // namespace pollinet::gui
