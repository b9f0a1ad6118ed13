// Opens each window with sample content, lets it settle and saves a picture of it into the folder
// given as the first argument.
#include "PreviewPictures.h"

#include "gui/desktop/MessageBoxes.h"
#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/FeedbackDialog.h"
#include "gui/dialogs/ItemDialog.h"
#include "gui/dialogs/LineListGroup.h"
#include "gui/dialogs/UrlVariationsWindow.h"
#include "gui/editors/TextEditor.h"
#include "gui/list/UrlListModel.h"
#include "gui/results/ResultsWindow.h"
#include "gui/widgets/IconLibrary.h"

#include "core/runsettings/SettingKeys.h"
#include "core/settings/SettingsStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

using namespace pollinet::gui;

using pollinet::preview::save;
using pollinet::preview::settle;

namespace {

// The page mixes a comment, a style, a script, an entity and a tab-indented line, to give the
// editor varied text to show. The literal needs its own delimiter because the script contains a
// closing bracket followed by a quote, which would end a plain raw string early.
const char SamplePage[] = R"page(<!DOCTYPE html>
<html lang="en">
<head>
  <meta charset="utf-8">
  <title>Item 42 - Example Shop</title>
  <style>
    .price { color: #c00; font-weight: bold; }
  </style>
</head>
<body>
  <!-- product details -->
  <div id="product" class="item" data-id="42">
    <h1>Garden hose, 25 m</h1>
	<p class="price">EUR 19.90</p>
    <a href="https://shop.example/items/42?tab=reviews&amp;page=2">Reviews (17)</a>
  </div>
  <script>
    var stock = 12;
    if (stock < 5) { document.title += " (few left)"; }
  </script>
</body>
</html>
)page";

} // namespace

// Each scene shows a widget, lets it settle, then saves it. Windows from earlier scenes are still
// used later: the editor menu belongs to the first results window, although a second one has been
// opened since.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(IconLibrary::applicationIconPath()));
    QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    // Creates the target folder itself, with any missing parents; without an argument the folder
    // is the current one.
    folder.mkpath(QStringLiteral("."));

    auto* results = new ResultsWindow(QStringLiteral("https://shop.example/items/42"),
        ResultsWindow::proxyLine(
            QStringLiteral("socks5"), QStringLiteral("10.0.0.7"), QStringLiteral("1080")),
        QString::fromUtf8(SamplePage));
    results->show();
    settle(300);
    save(results, folder, QStringLiteral("results-window"));

    QString longText;
    // 400 lines are meant to overflow the view, as the scroll bar has no range to move in when the
    // text fits.
    for (int i = 1; i <= 400; ++i)
        longText += QStringLiteral("<li>line %1</li>\n").arg(i);
    auto* scrolled = new ResultsWindow(
        QStringLiteral("https://shop.example/list"), QStringLiteral("Proxy: None"), longText);
    scrolled->show();
    settle(200);
    // A scroll bar clamps its value to the current range, so this has to wait until the window has
    // been shown and laid out.
    scrolled->editor()->verticalScrollBar()->setValue(120);
    settle(100);
    save(scrolled, folder, QStringLiteral("results-window-scrolling"));

    QMenu* menu = results->editor()->createContextMenu(results);
    // popup returns at once, where exec would wait for a choice and the picture could not be
    // taken.
    menu->popup(results->editor()->mapToGlobal(QPoint(120, 80)));
    settle(200);
    save(menu, folder, QStringLiteral("editor-menu"));
    menu->hide();

    // The host comes from the default built into the key, so no settings store is needed here; the
    // links of the about box are filled the same way.
    FeedbackDialog feedback(
        { QStringLiteral("Pollinet"), QStringLiteral("Kelpmar - Pollinet"), QStringLiteral("1.0") },
        QString::fromLatin1(pollinet::keys::FeedbackHost.fallback));
    feedback.show();
    settle(200);
    save(&feedback, folder, QStringLiteral("feedback-dialog"));
    // setChecked emits toggled but not clicked, so the changed look has to follow from the
    // button's state alone.
    feedback.findChild<QAbstractButton*>(QStringLiteral("likeButton"))->setChecked(true);
    settle(100);
    save(&feedback, folder, QStringLiteral("feedback-dialog-liked"));
    feedback.hide();

    AboutBox about(QStringLiteral("Pollinet"), QStringLiteral("1.0"),
        { QUrl(QString::fromLatin1(pollinet::keys::HomePage.fallback)),
            QUrl(QString::fromLatin1(pollinet::keys::AcknowledgementsPage.fallback)),
            QUrl(QString::fromLatin1(pollinet::keys::UninstallPage.fallback)) });
    about.show();
    settle(2500);
    save(&about, folder, QStringLiteral("about-box"));
    about.infoMenu()->popup(
        about.findChild<QWidget*>(QStringLiteral("infoButton"))->mapToGlobal(QPoint(0, 30)));
    settle(200);
    save(about.infoMenu(), folder, QStringLiteral("about-info-menu"));
    about.infoMenu()->hide();
    QWidget* icon = about.findChild<QWidget*>(QStringLiteral("iconPicture"));
    QPoint centre = icon->rect().center();
    // A hand-made event needs both the position inside the icon and the same point on the screen.
    // sendEvent delivers it straight to the icon before returning, with no mouse press or release
    // ahead of it.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, centre, icon->mapToGlobal(centre),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(icon, &doubleClick);
    // The short wait catches the box while it is still moving; the longer one below lets the
    // movement end before the next picture.
    settle(150);
    save(&about, folder, QStringLiteral("about-box-sliding"));
    settle(1500);
    save(&about, folder, QStringLiteral("about-box-cat"));
    about.hide();

    // The model works on this list rather than on a copy: the append below goes through the model,
    // and items.idAt(0) then finds the new row. The list must therefore outlive the model and the
    // dialogs.
    pollinet::UrlItemList items;
    UrlListModel list(items);
    // Without an id the dialog opens for a new item; the one below is given the id of an existing
    // row.
    ItemDialog add(list, std::nullopt, MessageBoxes::desktop());
    add.show();
    settle(200);
    save(&add, folder, QStringLiteral("item-dialog-add"));
    add.hide();

    pollinet::UrlItem item;
    item.url = "https://shop.example/search.php";
    // Keys and values pair up by position, so q goes with garden hose and lang with en; both lists
    // need the same length.
    item.keys = { "q", "page", "sort", "lang" };
    item.values = { "garden hose", "2", "price", "en" };
    item.regex = "<h1>(.*?)</h1>";
    list.append({ item });
    ItemDialog edit(list, items.idAt(0), MessageBoxes::desktop());
    edit.show();
    settle(200);
    save(&edit, folder, QStringLiteral("item-dialog-edit"));
    edit.hide();

    // A temporary folder keeps the preview away from the user's own settings. Its path has no
    // slash at the end, so one is added for the store.
    QTemporaryDir settingsFolder;
    pollinet::SettingsStore settings
        = pollinet::SettingsStore::open(settingsFolder.path().toStdString() + "/");
    auto* variations = new UrlVariationsWindow(list, settings, MessageBoxes::desktop());
    variations->show();
    settle(300);
    save(variations, folder, QStringLiteral("url-variations"));
    for (const char* name : { "httpCheck", "httpsCheck", "wwwCheck" })
        variations->findChild<QAbstractButton*>(QLatin1String(name))->setChecked(true);
    QStringList domains;
    // The remainder runs through 1 to 6 and 0 again and again, so the 40 lines hold only seven
    // different names and removeDuplicates has work to do.
    for (int i = 1; i <= 40; ++i)
        domains << QStringLiteral("shop-%1.example").arg(i % 7);
    variations->domainList()->setLines(domains);
    variations->domainList()->removeDuplicates();
    variations->resize(760, 640);
    settle(300);
    save(variations, folder, QStringLiteral("url-variations-larger"));
    QMenu* listMenu = variations->postfixList()->editor()->createContextMenu(variations);
    listMenu->popup(variations->postfixList()->editor()->mapToGlobal(QPoint(80, 30)));
    settle(200);
    save(listMenu, folder, QStringLiteral("url-variations-menu"));
    listMenu->hide();
    // Closed while the list and the settings it was built on still exist; both are destroyed when
    // main returns.
    variations->close();
    return 0;
}
