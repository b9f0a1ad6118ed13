/*
 * Draws a checkable button by hand: a picture above a caption on a bevelled panel, sunken and
 * highlighted while checked. The size hint and the painting share the same measures, so a change
 * to one of them affects both.
 */
#include "gui/RatingButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace pollinet::gui {

namespace {

constexpr int pictureSize = 32;
constexpr int borderWidth = 2;
constexpr int padding = 6;

} // namespace

RatingButton::RatingButton(const QIcon& picture, const QString& caption, QWidget* parent)
    : QAbstractButton(parent)
{
    setIcon(picture);
    setText(caption);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(caption);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize RatingButton::sizeHint() const
{
    QFontMetrics metrics(font());
    // The wider of caption and picture, plus 2 * (6 + 2) for padding and border, plus 16: a
    // caption 60 wide gives 92, which the minimum below raises to 120.
    int width = std::max(metrics.horizontalAdvance(text()), pictureSize) + 2 * (padding + borderWidth) + 16;
    // Three paddings: above the picture, between picture and caption, and below the caption.
    int height = pictureSize + metrics.height() + 3 * padding + 2 * borderWidth;
    return { std::max(width, 120), height };
}

void RatingButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool selected = isChecked();
    const QPalette& colours = palette();
    QBrush fill = colours.brush(selected ? QPalette::Highlight : QPalette::Button);
    qDrawShadePanel(&painter, rect(), colours, selected, borderWidth, &fill);

    QRect inside = rect().adjusted(borderWidth + padding, borderWidth + padding,
        -(borderWidth + padding), -(borderWidth + padding));
    if (selected)
        inside.translate(1, 1); // pressed in
    // Centred across: a button 120 wide has 104 inside, so the picture starts (104 - 32) / 2 = 36
    // in.
    QRect pictureArea(inside.left() + (inside.width() - pictureSize) / 2, inside.top(), pictureSize,
        pictureSize);
    icon().paint(&painter, pictureArea);

    QRect captionArea(inside.left(), pictureArea.bottom() + padding, inside.width(),
        inside.bottom() - pictureArea.bottom() - padding);
    painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
    painter.drawText(captionArea, Qt::AlignHCenter | Qt::AlignTop, text());

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        // This also sets the option's rect to the whole widget, so the smaller one must be
        // assigned afterwards.
        focus.initFrom(this);
        focus.rect = rect().adjusted(borderWidth + 2, borderWidth + 2, -borderWidth - 2, -borderWidth - 2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

} // namespace pollinet::gui
