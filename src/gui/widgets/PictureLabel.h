#pragma once

#include <QWidget>

class QSvgRenderer;

namespace pollinet::gui {

// An SVG picture drawn to fill the widget (aspect ratio kept, centred), rendered afresh at the
// screen's resolution whenever it is painted, so it is sharp on every monitor.
class PictureLabel : public QWidget {
    Q_OBJECT
public:
    PictureLabel(const QString& svgFile, const QString& accessibleName, QWidget* parent = nullptr);

    bool isValid() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer* renderer_;
};

} // namespace pollinet::gui
