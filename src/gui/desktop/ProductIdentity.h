#pragma once

#include <QString>

namespace pollinet::gui {

// How the program names itself, read from the executable's version block at start-up.
struct ProductIdentity {
    QString product; // "Pollinet"
    QString title; // company, " - ", product
    QString version; // major and minor, "1.0"
};

} // namespace pollinet::gui
