#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <string>
#include <vector>

namespace pollinet::gui {

class RunReportModel;

// The rows of the Run Report that "Show:" and "Filter:" let through, sorted by any column; reads
// the records themselves rather than each cell's text, so a million rows sort and filter fast.
// While every row shows in the order the items ended it keeps nothing a row; otherwise the rows
// it shows, 4 bytes each (a general proxy model keeps 8).
class RunReportFilter : public QAbstractTableModel {
    Q_OBJECT
public:
    // The choices of "Show:", in its order.
    enum class Shown { All, Success, Redirection, ClientError, ServerError, Failed };

    explicit RunReportFilter(RunReportModel& model, QObject* parent = nullptr);

    void setShown(Shown shown);
    // Rows whose URL, final URL (and so their hosts) or error holds the text, without regard to
    // case; every row when it is empty.
    void setFilterText(const QString& text);
    // The model's row shown at this row.
    int sourceRow(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column below 0: the order the items ended in.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    bool showsEveryRowInOrder() const;
    bool accepts(int sourceRow) const;
    // By the sort column and order, rows that tie (and every row, unsorted) in the order the
    // items ended: the order rows_ is kept in.
    bool showsBefore(std::uint32_t leftRow, std::uint32_t rightRow) const;
    auto ordered() const
    {
        return [this](std::uint32_t a, std::uint32_t b) { return showsBefore(a, b); };
    }
    // Where the model's row shows now; -1 where it does not.
    int rowShowing(int sourceRow) const;
    // The rows shown worked out anew from the model's.
    void collectRows();
    // Runs a change of what is shown or of its order (made inside the change), keeping the rows a
    // view holds on to (its selection and current row) where they went.
    template <typename Change> void changeLayout(Change change);
    void takeNewRows(int first, int last);

    RunReportModel& model_;
    Shown shown_ = Shown::All;
    std::string text_; // UTF-8, in lower case (ASCII letters)
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    int everyRow_ = 0; // the model's rows shown while every row shows in order
    std::vector<std::uint32_t> rows_; // otherwise the model's rows shown, top to bottom
};

} // namespace pollinet::gui
