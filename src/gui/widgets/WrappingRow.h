#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;

namespace pollinet::gui {

// A row of label and box pairs, left to right. When the row is too narrow to hold every shown
// pair on one line, the last pairs move to a second line, so the window can be made narrower
// than the row's natural width. Hidden pairs take no place.
class WrappingRow : public QWidget {
    Q_OBJECT
public:
    // Each line is at least lineHeight high.
    explicit WrappingRow(int lineHeight, QWidget* parent = nullptr);

    void addPair(QWidget* label, QWidget* box);
    // Lays the pairs out anew, as after one was shown or hidden.
    void relayout();

    QSize minimumSizeHint() const override;
    bool isWrapped() const { return wrapped_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int oneLineWidth() const;
    void arrange(bool wrapped);

    int lineHeight_;
    QGridLayout* grid_;
    QList<QPair<QWidget*, QWidget*>> pairs_;
    bool wrapped_ = false;
};

} // namespace pollinet::gui
