#pragma once

#include <QFont>

namespace pollinet::gui {

// The main window's text sizes, in pixels, in the desktop's own font family.
inline constexpr int DefaultTextPixels = 11;
inline constexpr int RowLabelPixels = 16; // "XPath:", "Agent:" and the other row labels
inline constexpr int BoxPixels = 13; // edit, combo, spin and check boxes, radio buttons
inline constexpr int StartButtonPixels = 19;

// The font at that pixel size.
inline QFont fontOfPixels(QFont font, int pixels, bool bold = false)
{
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace pollinet::gui
