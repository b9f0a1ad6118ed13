/*
 * Animates letters falling over an image held in memory. reset sizes the image, fits the grid to
 * it and makes the drops; each advance then paints every drop into that same image and moves those
 * that are due. The image is not cleared between ticks, so a trail is simply what earlier ticks
 * left behind until a drop erases it. reset has to come before advance, since it creates the image
 * to paint on.
 */
#include "gui/dialogs/FallingLetters.h"

#include <QFontDatabase>
#include <QPainter>

namespace pollinet::gui {

FallingLetters::FallingLetters(unsigned seed)
    : generator_(seed)
    , font_(QFontDatabase::systemFont(QFontDatabase::FixedFont).family())
{
    font_.setPixelSize(CellHeight);
    font_.setStyleHint(QFont::Monospace);
}

int FallingLetters::random(int below)
{
    if (below <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, below - 1)(generator_);
}

QColor FallingLetters::headColor(int brightness)
{
    // Integer steps: brightness 99 gives b = 252 and the colour (148, 252, 98).
    int b = brightness * 255 / 100;
    return QColor(b * 150 / 255, b, b * 100 / 255);
}

QColor FallingLetters::trailColor(int brightness)
{
    // A third of the head's strength: brightness 99 gives b = 84 and the colour (49, 84, 32).
    int b = brightness * 255 / 100 / 3;
    return QColor(b * 150 / 255, b, b * 100 / 255);
}

void FallingLetters::reset(QSize size)
{
    canvas_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    canvas_.fill(Qt::black);
    // Only whole cells count: a width of 100 gives 12 columns, and the last 4 pixels stay black.
    columns_ = size.width() / CellWidth;
    rows_ = size.height() / CellHeight;
    ticks_ = 0;
    drops_.clear();
    if (columns_ <= 1)
        return;
    int count = std::min(2 * columns_, MaxDrops);
    drops_.reserve(count);
    for (int i = 0; i < count; ++i) {
        Drop drop;
        drop.column = i % columns_;
        drop.row = random(rows_);
        drop.speed = 1 + random(3);
        drop.brightness = random(100);
        drops_.push_back(drop);
    }
}

void FallingLetters::advance()
{
    QPainter painter(&canvas_);
    painter.setFont(font_);
    for (Drop& drop : drops_) {
        draw(painter, drop, Letters[random(3)]);
        // A drop of speed 3 moves on ticks 0, 3, 6 and so on, but gets a new letter on every tick.
        if (ticks_ % drop.speed == 0) {
            ++drop.row;
            if (drop.row > rows_ + 1) {
                drop.row = 0;
                drop.speed = 1 + random(3);
                drop.brightness = random(100);
            }
        }
    }
    ++ticks_;
}

void FallingLetters::draw(QPainter& painter, Drop& drop, char letter)
{
    // Near the top the erased row wraps round to the remains of the previous fall. With 30 rows
    // and the head in row 5, 5 - 40 = -35 becomes -4, then 27.
    int erased = drop.row - EraseDistance;
    while (erased < 0)
        erased += rows_ + 1;
    painter.fillRect(
        drop.column * CellWidth, erased * CellHeight, CellWidth, CellHeight, Qt::black);
    // In row 0 there is no cell above, and the letter may still be that of the previous fall.
    if (drop.row > 0 && drop.letter != 0)
        drawCell(painter, drop.column, drop.row - 1, drop.letter, trailColor(drop.brightness));
    drawCell(painter, drop.column, drop.row, letter, headColor(drop.brightness));
    drop.letter = letter;
}

// A letter on a black cell, replacing whatever the cell showed.
void FallingLetters::drawCell(
    QPainter& painter, int column, int row, char letter, const QColor& colour)
{
    QRect cell(column * CellWidth, row * CellHeight, CellWidth, CellHeight);
    if (!cell.intersects(canvas_.rect()))
        return;
    painter.fillRect(cell, Qt::black);
    painter.setPen(colour);
    painter.drawText(cell, Qt::AlignCenter, QString(QLatin1Char(letter)));
}

} // namespace pollinet::gui
