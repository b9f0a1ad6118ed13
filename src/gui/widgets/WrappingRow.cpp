/*
 * Lays label and box pairs out in a grid, two columns to a pair, on one line or with the last pair
 * on a second. Resizing and relayout() compare the available width with oneLineWidth(), and
 * arrange() then rebuilds the grid and records the state.
 */
#include "gui/widgets/WrappingRow.h"

#include <QGridLayout>
#include <QResizeEvent>

#include <algorithm>

namespace pollinet::gui {

WrappingRow::WrappingRow(int lineHeight, QWidget* parent)
    : QWidget(parent)
    , lineHeight_(lineHeight)
    , grid_(new QGridLayout(this))
{
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setVerticalSpacing(0);
}

void WrappingRow::addPair(QWidget* label, QWidget* box)
{
    label->setParent(this);
    box->setParent(this);
    pairs_.append(qMakePair(label, box));
    arrange(false);
}

int WrappingRow::oneLineWidth() const
{
    int width = 0;
    int shown = 0;
    for (auto [label, box] : pairs_) {
        // The box alone decides whether its pair counts, so a label must be hidden together with
        // its box.
        if (box->isHidden())
            continue;
        width += label->sizeHint().width() + box->sizeHint().width();
        shown += 2;
    }
    // Two shown pairs are four widgets with three gaps between them.
    return width + std::max(0, shown - 1) * grid_->horizontalSpacing();
}

QSize WrappingRow::minimumSizeHint() const
{
    // The widest pair decides: on two lines the row needs no more than the first line's pairs.
    int widest = 0;
    int firstLine = 0;
    for (qsizetype i = 0; i < pairs_.size(); ++i) {
        auto [label, box] = pairs_[i];
        int pair = label->sizeHint().width() + box->sizeHint().width() + grid_->horizontalSpacing();
        widest = std::max(widest, pair);
        if (i + 1 < pairs_.size() && !box->isHidden())
            firstLine += pair + grid_->horizontalSpacing();
    }
    // With pairs 94, 74 and 54 wide and a spacing of 6, the first line needs 100 + 6 + 80 + 6 =
    // 192, while one line would take 252. The row can therefore shrink far enough to wrap.
    return QSize(std::max(widest, firstLine), QWidget::minimumSizeHint().height());
}

void WrappingRow::relayout()
{
    arrange(width() < oneLineWidth());
}

void WrappingRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    bool wrapped = event->size().width() < oneLineWidth();
    // The grid is rebuilt only when the state flips, not at each resize step.
    if (wrapped != wrapped_)
        arrange(wrapped);
}

void WrappingRow::arrange(bool wrapped)
{
    wrapped_ = wrapped;
    for (auto [label, box] : pairs_) {
        grid_->removeWidget(label);
        grid_->removeWidget(box);
    }
    // The stretching column depends on the wrapping, so the former one must be cleared.
    for (int column = 0; column < grid_->columnCount(); ++column)
        grid_->setColumnStretch(column, 0);
    // Wrapped, the last pair takes the second line.
    const qsizetype onFirstLine = wrapped ? pairs_.size() - 1 : pairs_.size();
    for (qsizetype i = 0; i < pairs_.size(); ++i) {
        auto [label, box] = pairs_[i];
        const int line = i < onFirstLine ? 0 : 1;
        const int column = static_cast<int>(i < onFirstLine ? 2 * i : 2 * (i - onFirstLine));
        grid_->addWidget(label, line, column);
        grid_->addWidget(box, line, column + 1);
    }
    // The column just past the first line's pairs takes the spare width, which keeps the pairs to
    // the left.
    grid_->setColumnStretch(static_cast<int>(2 * onFirstLine), 1);
    grid_->setRowMinimumHeight(0, lineHeight_);
    // Unwrapped, the second line must give its height back.
    grid_->setRowMinimumHeight(1, wrapped ? lineHeight_ : 0);
    updateGeometry();
}

} // namespace pollinet::gui
