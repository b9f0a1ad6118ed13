#pragma once

#include "core/urllist/UrlItem.h"

#include <QTableView>

#include <optional>
#include <vector>

namespace pollinet::gui {

class UrlListModel;

// The URL list as a report: whole rows selected, several at once, grid lines, columns that move
// when dragged, a 16-pixel row font, a 300-pixel URL column and 70-pixel others. The URL of a
// selected row is edited in place by F2 or a click on it; Delete, Copy and Paste are passed on as
// commands, but not while a URL is being edited (the editor takes its own keys).
class UrlListView : public QTableView {
    Q_OBJECT
public:
    static constexpr int RowFontPixels = 16;
    static constexpr int UrlColumnWidth = 300;
    static constexpr int ColumnWidth = 70;

    explicit UrlListView(UrlListModel* model, QWidget* parent = nullptr);

    // The selected rows in ascending order.
    std::vector<size_t> selectedRowNumbers() const;
    // The first selected row, or none.
    std::optional<size_t> focusedRow() const;
    // The selection becomes exactly the rows of this status, built with updates suspended.
    void selectRowsWithStatus(ItemStatus status);

signals:
    void deletePressed();
    void copyPressed();
    void pastePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    UrlListModel* model_;
};

} // namespace pollinet::gui
