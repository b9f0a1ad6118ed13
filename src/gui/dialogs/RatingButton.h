#pragma once

#include <QAbstractButton>

namespace pollinet::gui {

// A checkable panel with a picture above its caption. Checked it looks pressed in: the highlight
// colours and a sunken border; unchecked, the button colours and a raised border. Only the left
// mouse button (or Space) toggles it.
class RatingButton : public QAbstractButton {
    Q_OBJECT
public:
    RatingButton(const QIcon& picture, const QString& caption, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pollinet::gui
