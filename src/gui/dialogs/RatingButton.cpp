/*
 * Draws a checkable button with a picture above its caption. The base class handles clicks, keys
 * and the checked state; the code here supplies the size and the painting, and both use the same
 * constants, so a change to the layout has to be made in both.
 */
#include "gui/dialogs/RatingButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace pollinet::gui {

namespace {

constexpr int PictureSize = 32;
constexpr int BorderWidth = 2;
constexpr int Padding = 6;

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
    // A caption 70 pixels wide needs 70 + 16 + 16 = 102 and gets the minimum of 120; one of 100
    // pixels gets 132.
    int width = std::max(metrics.horizontalAdvance(text()), PictureSize)
        + 2 * (Padding + BorderWidth) + 16;
    // The three paddings lie above the picture, between picture and caption, and below the
    // caption.
    int height = PictureSize + metrics.height() + 3 * Padding + 2 * BorderWidth;
    return { std::max(width, 120), height };
}

void RatingButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool selected = isChecked();
    const QPalette& colours = palette();
    QBrush fill = colours.brush(selected ? QPalette::Highlight : QPalette::Button);
    qDrawShadePanel(&painter, rect(), colours, selected, BorderWidth, &fill);

    QRect inside = rect().adjusted(BorderWidth + Padding, BorderWidth + Padding,
        -(BorderWidth + Padding), -(BorderWidth + Padding));
    if (selected)
        inside.translate(1, 1); // pressed in
    // Centred across only: at a width of 120 the inside is 104 wide, so the picture starts 36
    // pixels into it.
    QRect pictureArea(
        inside.left() + (inside.width() - PictureSize) / 2, inside.top(), PictureSize, PictureSize);
    icon().paint(&painter, pictureArea);

    QRect captionArea(inside.left(), pictureArea.bottom() + Padding, inside.width(),
        inside.bottom() - pictureArea.bottom() - Padding);
    painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
    painter.drawText(captionArea, Qt::AlignHCenter | Qt::AlignTop, text());

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        // initFrom also sets the rectangle to the whole widget, so the smaller one has to be
        // assigned after it.
        focus.initFrom(this);
        focus.rect
            = rect().adjusted(BorderWidth + 2, BorderWidth + 2, -BorderWidth - 2, -BorderWidth - 2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

} // namespace pollinet::gui
