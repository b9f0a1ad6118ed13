#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace pollinet::gui {

// The program's icons by name ("save48", "stop", "world", ...): the desktop theme's icon where the
// freedesktop naming has a close one, else a picture of our own, so a bare system looks complete.
class IconLibrary {
public:
    // An empty icon for an unknown name.
    static QIcon icon(const QString& name);
    // Our own picture only, never the theme's.
    static QIcon bundledIcon(const QString& name);
    // The freedesktop name tried first; empty when none fits.
    static QString themeName(const QString& name);
    // Every name icon() knows.
    static QStringList names();

    // The application's icon, the wordmark of the about box and the cat of its hidden slide, as
    // SVG resources (render them at the size needed).
    static QString applicationIconPath();
    static QString logoPath();
    static QString catPath();
};

} // namespace pollinet::gui
