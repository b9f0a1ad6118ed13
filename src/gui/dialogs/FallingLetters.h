#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>

#include <random>
#include <vector>

class QPainter;

namespace pollinet::gui {

// The about box's background: letters falling in columns on a black canvas of 8 x 12 pixel cells.
// Each drop draws a random letter of "kel" at its head in its own brightness of green, leaves the
// letter before it one cell higher in a dimmer trail colour and erases the cell 40 rows above, so
// every column fades out behind its drop.
class FallingLetters {
public:
    static constexpr int CellWidth = 8;
    static constexpr int CellHeight = 12;
    static constexpr int MaxDrops = 5000;
    static constexpr int EraseDistance = 40; // rows between a drop's head and the cell it erases
    static constexpr char Letters[] = "kel";

    struct Drop {
        int column = 0;
        int row = 0;
        int speed = 1; // moves one row every speed ticks: 1 to 3
        int brightness = 0; // 0 to 99
        char letter = 0; // the last one drawn; 0 before the first
    };

    explicit FallingLetters(unsigned seed = std::random_device {}());

    // A black canvas of this size, the grid fitted to it and fresh drops: two per column,
    // drop i in column i mod columns(), none when there is at most one column.
    void reset(QSize size);
    // One tick: each drop draws a letter and, when the tick count is a multiple of its speed,
    // moves down a row, starting again at the top with a new speed and brightness once it is
    // below the last row + 1.
    void advance();

    // Replaces the drops, for a start chosen by hand.
    void setDrops(std::vector<Drop> drops) { drops_ = std::move(drops); }

    const QImage& canvas() const { return canvas_; }
    const std::vector<Drop>& drops() const { return drops_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    long tickCount() const { return ticks_; }

    static QColor headColor(int brightness);
    static QColor trailColor(int brightness);

private:
    int random(int below); // 0 to below - 1; 0 when below is 0
    void draw(QPainter& painter, Drop& drop, char letter);
    void drawCell(QPainter& painter, int column, int row, char letter, const QColor& colour);

    std::mt19937 generator_;
    QImage canvas_;
    QFont font_;
    std::vector<Drop> drops_;
    int columns_ = 0;
    int rows_ = 0;
    long ticks_ = 0;
};

} // namespace pollinet::gui
