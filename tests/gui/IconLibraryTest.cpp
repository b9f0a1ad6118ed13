/*
 * Checks the icon lookup by drawing icons into images and looking at their pixels, since an icon
 * object alone does not show that anything would be painted. The bundled pictures are tested by
 * name first. The later tests compare them with what the theme-aware lookup returns and load the
 * larger pictures through the label widget that shows them.
 */
#include "GuiTestRegistry.h"

#include "gui/widgets/IconLibrary.h"
#include "gui/widgets/PictureLabel.h"

#include <QImage>
#include <QTest>

using pollinet::gui::IconLibrary;
using pollinet::gui::PictureLabel;

namespace {

// Some pixel of the picture is drawn.
bool hasVisiblePixels(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

class IconLibraryTest : public QObject {
    Q_OBJECT
private slots:
    void every_icon_the_window_uses_has_our_own_picture()
    {
        const QStringList used = { "exit", "help", "feedback", "about", "copy", "paste", "stop",
            "folder32", "add", "delete32", "folder48", "page_white", "save48", "sign-right",
            "sign-right-gray", "check-icon", "exclamation", "html", "server_go", "cookies", "error",
            "world", "server_edit" };
        // The name goes with each check as its message, so a failing run tells which icon is at
        // fault.
        for (const QString& name : used) {
            QVERIFY2(IconLibrary::names().contains(name), qPrintable(name));
            QImage picture = IconLibrary::bundledIcon(name).pixmap(24, 24).toImage();
            // A null image has no pixels to loop over, and a fully transparent one has no alpha
            // above 0, so both fail here.
            QVERIFY2(!picture.isNull() && hasVisiblePixels(picture), qPrintable(name));
        }
    }

    void dialog_icons_have_pictures_too()
    {
        for (const QString& name : IconLibrary::names()) {
            QImage picture = IconLibrary::bundledIcon(name).pixmap(16, 16).toImage();
            QVERIFY2(hasVisiblePixels(picture), qPrintable(name));
        }
    }

    void a_desktop_without_the_theme_icon_gets_ours()
    {
        // The theme name is global to the process. It is put back before QCOMPARE, because a
        // failing QCOMPARE returns at once and would leave later tests with the made-up theme.
        const QString savedTheme = QIcon::themeName();
        QIcon::setThemeName(QStringLiteral("pollinet-test-no-such-theme"));
        QImage ours = IconLibrary::bundledIcon("save48").pixmap(24, 24).toImage();
        QImage shown = IconLibrary::icon("save48").pixmap(24, 24).toImage();
        QIcon::setThemeName(savedTheme);
        QCOMPARE(shown, ours);
    }

    void theme_names_follow_the_freedesktop_naming()
    {
        QCOMPARE(IconLibrary::themeName("save48"), QStringLiteral("document-save"));
        QCOMPARE(IconLibrary::themeName("copy"), QStringLiteral("edit-copy"));
        // An empty result means that no theme name is listed for this icon.
        QCOMPARE(IconLibrary::themeName("cookies"), QString());
    }

    void an_unknown_name_gives_no_icon()
    {
        QVERIFY(IconLibrary::icon("no-such-icon").isNull());
        QVERIFY(IconLibrary::bundledIcon("no-such-icon").isNull());
    }

    void application_icon_logo_and_cat_are_valid_pictures()
    {
        for (const QString& path : { IconLibrary::applicationIconPath(), IconLibrary::logoPath(),
                 IconLibrary::catPath() }) {
            PictureLabel picture(path, QStringLiteral("picture"));
            QVERIFY2(picture.isValid(), qPrintable(path));
            QVERIFY(!picture.sizeHint().isEmpty());
        }
    }
};

const bool Registered = pollinet::test::registerGuiTest<IconLibraryTest>("IconLibrary");

} // namespace

#include "IconLibraryTest.moc"
