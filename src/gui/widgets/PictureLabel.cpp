/*
 * Draws an SVG through a renderer that the widget owns as its child. The picture's default size
 * serves both as the size hint and as the source of the aspect ratio when painting.
 */
#include "gui/widgets/PictureLabel.h"

#include <QPainter>
#include <QSvgRenderer>

namespace pollinet::gui {

PictureLabel::PictureLabel(const QString& svgFile, const QString& accessibleName, QWidget* parent)
    : QWidget(parent)
    , renderer_(new QSvgRenderer(svgFile, this))
{
    setAccessibleName(accessibleName);
    setAttribute(Qt::WA_TranslucentBackground);
}

bool PictureLabel::isValid() const
{
    return renderer_->isValid();
}

QSize PictureLabel::sizeHint() const
{
    return renderer_->defaultSize();
}

void PictureLabel::paintEvent(QPaintEvent*)
{
    QSizeF picture = renderer_->defaultSize();
    if (picture.isEmpty())
        return;
    // A 200x100 picture in a 100x100 widget becomes 100x50 and starts at y = 25. Floating-point
    // rectangles keep the centre exact for odd sizes.
    picture.scale(size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), picture);
    target.moveCenter(QRectF(rect()).center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer_->render(&painter, target);
}

} // namespace pollinet::gui
