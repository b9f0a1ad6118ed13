/*
 * Checks the falling-letters animation through its visible state: the grid, the drops and the
 * picture they paint. A test calls reset() with a pixel size first, which fixes the columns, rows
 * and drops, then advance() once per tick, and compares the outcome with the state before it or
 * with known values. Two helpers read single cells of the canvas, so that painted letters can be
 * judged row by row.
 */
#include "GuiTestRegistry.h"

#include "gui/dialogs/FallingLetters.h"

#include <QTest>

using pollinet::gui::FallingLetters;

namespace {

// Red, green and blue decide, not alpha. Pixels outside the canvas are skipped, so a cell wholly
// outside it passes as black.
bool cellIsBlack(const QImage& canvas, int column, int row)
{
    for (int y = row * FallingLetters::CellHeight; y < (row + 1) * FallingLetters::CellHeight; ++y)
        for (int x = column * FallingLetters::CellWidth;
             x < (column + 1) * FallingLetters::CellWidth; ++x)
            if (canvas.valid(x, y) && (canvas.pixel(x, y) & 0xFFFFFF) != 0)
                return false;
    return true;
}

// Has no bounds test, so the cell must lie inside the canvas.
int brightestGreen(const QImage& canvas, int column, int row)
{
    int green = 0;
    for (int y = row * FallingLetters::CellHeight; y < (row + 1) * FallingLetters::CellHeight; ++y)
        for (int x = column * FallingLetters::CellWidth;
             x < (column + 1) * FallingLetters::CellWidth; ++x)
            green = std::max(green, qGreen(canvas.pixel(x, y)));
    return green;
}

class FallingLettersTest : public QObject {
    Q_OBJECT
private slots:
    void reset_gives_two_drops_per_column_on_a_black_canvas()
    {
        FallingLetters letters(7);
        // Cells are 8 by 12 pixels and only whole ones count: 404 / 8 gives 50 columns and 305 /
        // 12 gives 25 rows.
        letters.reset(QSize(404, 305));
        QCOMPARE(letters.columns(), 50);
        QCOMPARE(letters.rows(), 25);
        QCOMPARE(letters.drops().size(), size_t(100));
        for (size_t i = 0; i < letters.drops().size(); ++i) {
            const auto& drop = letters.drops()[i];
            QCOMPARE(drop.column, int(i % 50));
            QVERIFY(drop.row >= 0 && drop.row < 25);
            QVERIFY(drop.speed >= 1 && drop.speed <= 3);
            QVERIFY(drop.brightness >= 0 && drop.brightness <= 99);
        }
        QCOMPARE(letters.canvas().size(), QSize(404, 305));
        for (int column = 0; column < 50; ++column)
            QVERIFY(cellIsBlack(letters.canvas(), column, 3));
    }

    void one_column_gets_no_drops_and_wide_windows_at_most_5000()
    {
        FallingLetters letters(1);
        letters.reset(QSize(15, 200));
        QCOMPARE(letters.columns(), 1);
        QVERIFY(letters.drops().empty());
        // Two columns give 2 * 2 = 4 drops; the 3000 columns below would give 6000, which the cap
        // cuts to 5000.
        letters.reset(QSize(16, 200));
        QCOMPARE(letters.drops().size(), size_t(4));
        letters.reset(QSize(8 * 3000, 24));
        QCOMPARE(letters.drops().size(), size_t(FallingLetters::MaxDrops));
    }

    void drops_move_on_ticks_that_are_multiples_of_their_speed()
    {
        FallingLetters letters(11);
        letters.reset(QSize(200, 600)); // 50 rows: no drop wraps within these ticks
        for (int tick = 0; tick < 6; ++tick) {
            auto before = letters.drops();
            letters.advance();
            for (size_t i = 0; i < before.size(); ++i) {
                const auto& drop = letters.drops()[i];
                // The first advance() is tick 0, when every drop moves; a drop of speed 3 moves
                // next on tick 3.
                bool moves = tick % before[i].speed == 0;
                // With 50 rows this skips a drop at row 51, whose next move takes it back to row 0
                // instead of one down.
                if (before[i].row + 1 > letters.rows() + 1)
                    continue;
                QCOMPARE(drop.row, before[i].row + (moves ? 1 : 0));
                QVERIFY(QByteArray("kel").contains(drop.letter));
            }
            QCOMPARE(letters.tickCount(), long(tick + 1));
        }
    }

    void a_drop_below_the_last_row_plus_one_starts_again_at_the_top()
    {
        FallingLetters letters(3);
        letters.reset(QSize(64, 60)); // 5 rows
        int restarts = 0;
        // A drop of speed 3 starting at row 0 needs seven moves to come back there, the last on
        // tick 18, so 60 ticks are ample.
        for (int tick = 0; tick < 60; ++tick) {
            auto before = letters.drops();
            letters.advance();
            for (size_t i = 0; i < before.size(); ++i) {
                const auto& drop = letters.drops()[i];
                QVERIFY(drop.row >= 0 && drop.row <= letters.rows() + 1);
                if (drop.row < before[i].row) {
                    QCOMPARE(before[i].row, letters.rows() + 1);
                    QCOMPARE(drop.row, 0);
                    QVERIFY(drop.speed >= 1 && drop.speed <= 3);
                    ++restarts;
                }
            }
        }
        QVERIFY(restarts > 0);
    }

    void head_and_trail_colours_follow_the_brightness()
    {
        // The expected values fit the full colour times brightness / 99, rounded down: green at 50
        // is 252 * 50 / 99 = 127. The trail has a third of each channel, here 127 / 3 = 42.
        QCOMPARE(FallingLetters::headColor(99), QColor(148, 252, 98));
        QCOMPARE(FallingLetters::trailColor(99), QColor(49, 84, 32));
        QCOMPARE(FallingLetters::headColor(50), QColor(74, 127, 49));
        QCOMPARE(FallingLetters::trailColor(50), QColor(24, 42, 16));
        QCOMPARE(FallingLetters::headColor(0), QColor(0, 0, 0));
    }

    void a_drop_leaves_a_trail_forty_rows_long()
    {
        FallingLetters letters(5);
        letters.reset(QSize(16, 600)); // 2 columns, 50 rows
        letters.setDrops({ { 0, 0, 1, 99, 0 } }); // column 0, row 0, speed 1, brightness 99
        for (int tick = 0; tick < 45; ++tick)
            letters.advance();
        QCOMPARE(letters.drops()[0].row, 45);
        // Heads were drawn on rows 0 to 44; each tick erased the row 40 above (wrapping round
        // through rows + 1), which left rows 5 to 44 lit.
        for (int row = 0; row < letters.rows(); ++row) {
            bool lit = row >= 5 && row <= 44;
            QVERIFY2(
                cellIsBlack(letters.canvas(), 0, row) != lit, qPrintable(QString::number(row)));
            QVERIFY(cellIsBlack(letters.canvas(), 1, row));
        }
        // The brightest pixel of a letter is its colour, give or take the glyph's smoothing.
        auto near
            = [](int green, const QColor& colour) { return std::abs(green - colour.green()) <= 4; };
        // The last head was painted on row 44 before the drop moved on to 45, and row 43 had
        // turned to the trail colour by then. Green 252 against 84 stays distinct despite the
        // tolerance.
        QVERIFY(near(brightestGreen(letters.canvas(), 0, 44), FallingLetters::headColor(99)));
        QVERIFY(near(brightestGreen(letters.canvas(), 0, 43), FallingLetters::trailColor(99)));
        QVERIFY(near(brightestGreen(letters.canvas(), 0, 5), FallingLetters::trailColor(99)));
    }
};

// Initialised before main runs; the side effect is what counts, as it stores a factory under this
// name. A second class using the same name would replace the first.
const bool Registered = pollinet::test::registerGuiTest<FallingLettersTest>("FallingLetters");

} // namespace

#include "FallingLettersTest.moc"
