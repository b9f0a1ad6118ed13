/*
 * Shows the list model as a table of whole rows, reports its selection as row numbers, and turns
 * key presses into signals or an in-place edit. Delete, Copy and Paste change nothing here: a
 * signal goes out and its receiver does the work. Row numbers are read from the selection at the
 * moment of the call, so they go stale as soon as the model inserts or removes rows. The delegate
 * stands between model and editor and decides when the list may overwrite what the editor shows.
 */
#include "gui/list/UrlListView.h"

#include "gui/list/UrlListModel.h"
#include "gui/widgets/TextLengthLimit.h"
#include "gui/widgets/WindowFonts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <algorithm>

namespace pollinet::gui {

namespace {

// A URL being edited keeps what was typed when its row is drawn anew (a run's status for it,
// say); an editor not yet touched follows the list. The editor takes a URL of any length.
class UrlCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            takeAnyLength(line);
        return editor;
    }

    // QLineEdit clears its modified flag when text is set by code and sets it when the user types.
    // The first fill and later refreshes therefore pass until a key changes the text, after which
    // the model no longer reaches the editor.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && line->isModified())
            return;
        QStyledItemDelegate::setEditorData(editor, index);
    }
};

} // namespace

UrlListView::UrlListView(UrlListModel* model, QWidget* parent)
    : QTableView(parent)
    , model_(model)
{
    setObjectName(QStringLiteral("urlListView"));
    setAccessibleName(QStringLiteral("URL list"));
    setModel(model);
    setItemDelegate(new UrlCellDelegate(this));
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setShowGrid(true);
    setWordWrap(false);
    setEditTriggers(SelectedClicked);
    setTabKeyNavigation(false);
    setIconSize(QSize(16, 16));
    setFont(fontOfPixels(font(), RowFontPixels));

    QHeaderView* rows = verticalHeader();
    rows->hide();
    // One height for every row, never measured row by row.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Measured from the row font, so setFont has to come first.
    rows->setDefaultSectionSize(fontMetrics().height() + 6);

    QHeaderView* columns = horizontalHeader();
    columns->setFont(fontOfPixels(font(), DefaultTextPixels + 2));
    columns->setSectionsMovable(true);
    columns->setHighlightSections(false);
    columns->setDefaultSectionSize(ColumnWidth);
    // Needs the model set above, since a header without columns has no section 0 to resize. It
    // follows the default width so that the URL column keeps its own.
    columns->resizeSection(0, UrlColumnWidth);
    columns->setStretchLastSection(false);
}

std::vector<size_t> UrlListView::selectedRowNumbers() const
{
    std::vector<size_t> rows;
    // Ranges, not indexes: a selection of a million rows is one range.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(static_cast<size_t>(row));
    // Ranges arrive in the order they were selected, not by row, and unique drops only
    // neighbouring duplicates, so the sort comes first. Ranges 5-6 and 2-3 give 5, 6, 2, 3 and end
    // as 2, 3, 5, 6.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::optional<size_t> UrlListView::focusedRow() const
{
    // The lowest selected row counts, whichever was clicked last; the view's current index plays
    // no part. An invalid range is skipped because its top of -1 would become a huge row number.
    std::optional<size_t> first;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (range.isValid() && (!first || static_cast<size_t>(range.top()) < *first))
            first = static_cast<size_t>(range.top());
    return first;
}

void UrlListView::selectRowsWithStatus(ItemStatus status)
{
    const int rows = model_->rowCount();
    const int lastColumn = model_->columnCount() - 1;
    auto hasStatus = [&](int row) {
        return model_->index(row, 0).data(UrlListModel::StatusRole).toInt()
            == static_cast<int>(status);
    };
    // Neighbouring matches are joined into one range: matches in rows 2, 3, 4 and 7 give the two
    // ranges 2-4 and 7-7. This keeps the selection small on long lists.
    QItemSelection selection;
    int row = 0;
    while (row < rows) {
        if (!hasStatus(row)) {
            ++row;
            continue;
        }
        const int first = row;
        while (row < rows && hasStatus(row))
            ++row;
        // The inner loop stops one row past the run, hence row - 1. The range reaches the last
        // column so that whole rows are selected.
        selection.append(
            QItemSelectionRange(model_->index(first, 0), model_->index(row - 1, lastColumn)));
    }
    setUpdatesEnabled(false);
    // One call replaces the old selection; when no row matches, the empty selection simply clears
    // it.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    setUpdatesEnabled(true);
}

void UrlListView::keyPressEvent(QKeyEvent* event)
{
    // Modifiers are not looked at for Delete and F2.
    switch (event->key()) {
    case Qt::Key_Delete:
        emit deletePressed();
        event->accept();
        return;
    case Qt::Key_F2:
        if (std::optional<size_t> row = focusedRow()) {
            const QModelIndex url = model_->index(static_cast<int>(*row), 0);
            // NoUpdate moves the current cell without touching the selection, so several selected
            // rows stay selected while the first one is edited.
            selectionModel()->setCurrentIndex(url, QItemSelectionModel::NoUpdate);
            edit(url);
        }
        event->accept(); // also with nothing selected
        return;
    default:
        break;
    }
    // Tested before the base class sees the key, because its own Copy would put just the current
    // cell's text on the clipboard.
    if (event->matches(QKeySequence::Copy)) {
        emit copyPressed();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        emit pastePressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace pollinet::gui
