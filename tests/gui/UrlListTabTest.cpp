/*
 * Drives the URL list tab inside a complete main window and checks its rows, icons, selection,
 * menus, clipboard commands and dialogs. Most tests start from ListWindow, which stores settings
 * and a list, opens the window and looks up the tab, view and model. They then act through keys,
 * clicks or named actions, and compare the item list with what the view shows. Signal spies on the
 * model check that a change is announced once and in the right form. Message boxes and opened URLs
 * are read back from the harness, and the clipboard is cleared after each test because all of them
 * share it.
 */
#include "GuiTestRegistry.h"
#include "MainWindowHarness.h"

#include "WidgetActions.h"

#include "gui/dialogs/ItemDialog.h"
#include "gui/dialogs/UrlVariationsWindow.h"
#include "gui/list/UrlListModel.h"
#include "gui/list/UrlListTab.h"
#include "gui/list/UrlListView.h"

#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

using namespace pollinet;
using namespace pollinet::test;

namespace {

// Separators become "-", so one comparison covers the order and the grouping of a menu.
QStringList entriesOf(const QMenu* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

// Passes the length along with the data, so the conversion does not rely on a terminating null.
QStringList urlsOf(const UrlItemList& items)
{
    QStringList urls;
    for (size_t row = 0; row < items.size(); ++row)
        urls << QString::fromUtf8(items[row].url().data(), qsizetype(items[row].url().size()));
    return urls;
}

// Draws the icon at a fixed size, because QIcon has no comparison of its own while two images can
// be compared pixel by pixel.
QImage imageOf(const QVariant& icon)
{
    return icon.value<QIcon>().pixmap(16, 16).toImage();
}

// A window over a list of the given URLs, with the list tab and view at hand.
struct ListWindow {
    // The settings and the list have to be stored before the window opens, since it starts from
    // them. The pointers are looked up only after that.
    explicit ListWindow(const std::vector<std::string>& urls)
    {
        h.storeSettings({ "RememberURLList=ON" });
        h.storeUrlList(urls);
        h.open();
        tab = h.child<gui::UrlListTab>("urlListTab");
        view = h.child<gui::UrlListView>("urlListView");
        model = tab->model();
    }

    const UrlItemList& items() const { return h.window->urlList(); }
    // The status is set by item id, not by row. The row is translated at the time of the call, so
    // it must be the item's current row, which shifts after a deletion.
    void setStatus(size_t row, ItemStatus status) { tab->setItemStatus(items().idAt(row), status); }
    // The point is in viewport coordinates, so mouse events that use it have to go to the viewport
    // and not to the view itself.
    QPoint cellCentre(int row, int column = 0) const
    {
        return view->visualRect(model->index(row, column)).center();
    }
    // Ctrl+clicks each row, as a user picks rows that are not next to each other.
    void ctrlClickRows(std::initializer_list<int> rows)
    {
        // Ctrl+click toggles a row, so a row that is already selected would be deselected. The
        // last row clicked becomes the current one.
        for (int row : rows)
            QTest::mouseClick(
                view->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(row));
    }
    QAction* command(const char* name) const { return h.child<QAction>(name); }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (size_t row : view->selectedRowNumbers())
            rows << int(row);
        return rows;
    }

    // Holds the window that the three pointers below lead into, so they are valid only as long as
    // this member lives.
    MainWindowHarness h;
    gui::UrlListTab* tab = nullptr;
    gui::UrlListView* view = nullptr;
    gui::UrlListModel* model = nullptr;
};

// Row 0 is "a" and row 5 is "f", so the letters left in a result show which rows were removed.
const std::vector<std::string> SixUrls = { "http://a.example/", "http://b.example/",
    "http://c.example/", "http://d.example/", "http://e.example/", "http://f.example/" };

class UrlListTabTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row. Without it, text copied by one
    // test could be pasted by a later one that expects an empty clipboard.
    void cleanup() { QGuiApplication::clipboard()->clear(); }

    void the_view_is_a_report_of_22_columns_with_the_sample_items()
    {
        // No list is stored here, unlike in ListWindow, so the window shows its sample items.
        MainWindowHarness h;
        h.open();
        auto* view = h.child<gui::UrlListView>("urlListView");
        QAbstractItemModel* model = view->model();
        QCOMPARE(model->columnCount(), 22);
        QStringList captions;
        for (int column = 0; column < model->columnCount(); ++column)
            captions << model->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(captions.mid(0, 4), QStringList({ "URL", "Key1", "Value1", "Key2" }));
        // The 22 columns are the URL, ten key and value pairs and RegEx. Key n is at column 2n - 1
        // and its value at 2n, so Key10 is at 19, Value10 at 20 and RegEx at 21.
        QCOMPARE(captions.mid(19), QStringList({ "Key10", "Value10", "RegEx" }));
        QCOMPARE(view->horizontalHeader()->sectionSize(0), 300);
        for (int column = 1; column < 22; ++column)
            QCOMPARE(view->horizontalHeader()->sectionSize(column), 70);
        QVERIFY(view->horizontalHeader()->sectionsMovable());
        QVERIFY(view->showGrid());
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(QFontInfo(view->font()).pixelSize(), 16);
        QCOMPARE(view->accessibleName(), QStringLiteral("URL list"));

        // The three sample items, each with the "html" icon and its word for those who cannot
        // see it.
        QCOMPARE(model->rowCount(), 3);
        // Column 2 is Value1, so this reads the first value of the second sample item.
        QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("lemon"));
        const QImage html = imageOf(gui::UrlListModel::statusIcon(ItemStatus::New));
        for (int row = 0; row < 3; ++row) {
            QModelIndex url = model->index(row, 0);
            QCOMPARE(imageOf(url.data(Qt::DecorationRole)), html);
            QCOMPARE(url.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("NEW"));
            QCOMPARE(url.data(Qt::ToolTipRole).toString(), QStringLiteral("NEW"));
            // Only the URL column has an icon; the key column next to it must give no decoration
            // at all.
            QVERIFY(!model->index(row, 1).data(Qt::DecorationRole).isValid());
        }
    }

    void a_status_repaints_its_row_only_with_its_icon_and_word()
    {
        ListWindow w(SixUrls);
        QSignalSpy changed(w.model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(w.model, &QAbstractItemModel::modelReset);
        w.setStatus(4, ItemStatus::Failed);
        w.setStatus(1, ItemStatus::Ok);
        QCOMPARE(changed.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // The first two signal arguments are the top left and bottom right cells. Equal rows
            // mean that only one row is repainted.
            auto from = changed[i][0].value<QModelIndex>();
            auto to = changed[i][1].value<QModelIndex>();
            QCOMPARE(from.row(), i == 0 ? 4 : 1);
            QCOMPARE(to.row(), from.row());
        }
        // A reset would make the view drop its selection and any open editor, so a mere status
        // change must not cause one.
        QCOMPARE(reset.size(), 0);
        const std::pair<int, ItemStatus> shown[]
            = { { 1, ItemStatus::Ok }, { 4, ItemStatus::Failed }, { 0, ItemStatus::New } };
        // Row 0 was never touched and must still show the icon and word of a new item.
        for (auto [row, status] : shown) {
            QModelIndex url = w.model->index(row, 0);
            QCOMPARE(imageOf(url.data(Qt::DecorationRole)),
                imageOf(gui::UrlListModel::statusIcon(status)));
            QCOMPARE(url.data(Qt::AccessibleDescriptionRole).toString(),
                QLatin1String(statusWord(status)));
        }
        // If both statuses had the same picture, the icon comparisons above could not tell one
        // from the other.
        QVERIFY(imageOf(gui::UrlListModel::statusIcon(ItemStatus::Ok))
            != imageOf(gui::UrlListModel::statusIcon(ItemStatus::Failed)));
    }

    void delete_removes_exactly_the_selected_rows_in_order_data()
    {
        // The column names the way in which the deletion is started. All four ways must give the
        // same result.
        QTest::addColumn<QString>("trigger");
        QTest::newRow("Delete key") << "key";
        QTest::newRow("Shift+Delete key") << "shift key";
        QTest::newRow("Delete button") << "button";
        QTest::newRow("context menu") << "menu";
    }
    void delete_removes_exactly_the_selected_rows_in_order()
    {
        QFETCH(QString, trigger);
        ListWindow w(SixUrls);
        // The rows are clicked out of order on purpose, and the selection is still reported in
        // ascending order.
        w.ctrlClickRows({ 4, 0, 2 });
        QCOMPARE(w.selectedRows(), QList<int>({ 0, 2, 4 }));
        QSignalSpy reset(w.model, &QAbstractItemModel::modelReset);
        if (trigger == "key")
            QTest::keyClick(w.view, Qt::Key_Delete);
        else if (trigger == "shift key")
            QTest::keyClick(w.view, Qt::Key_Delete, Qt::ShiftModifier);
        else if (trigger == "button")
            QTest::mouseClick(w.h.child<QToolButton>("deleteButton"), Qt::LeftButton);
        else
            w.command("deleteAction")->trigger();
        // Rows 0, 2 and 4 go, which leaves b, d and f. Deleting from the front without allowing
        // for the shift would go wrong: once row 0 is gone, row 2 holds d instead of c.
        QCOMPARE(urlsOf(w.items()),
            QStringList({ "http://b.example/", "http://d.example/", "http://f.example/" }));
        QCOMPARE(w.model->rowCount(), 3);
        QCOMPARE(reset.size(), 1); // the row count changed once
        // Deleting asks for no confirmation. The empty selection checked next means that a second
        // Delete could not remove rows that moved up.
        QVERIFY(w.h.boxes.boxes.isEmpty());
        QVERIFY(w.selectedRows().isEmpty());

        // One row: that one.
        w.ctrlClickRows({ 1 });
        // Row 1 now holds d, so b and f remain.
        QTest::keyClick(w.view, Qt::Key_Delete);
        QCOMPARE(urlsOf(w.items()), QStringList({ "http://b.example/", "http://f.example/" }));
    }

    void delete_and_copy_urls_with_nothing_selected_warn_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("emptyList");
        QTest::newRow("Delete") << "deleteAction" << false;
        QTest::newRow("Copy URLs") << "copyUrlsAction" << false;
        // With an empty list there is nothing that could be selected, and the same warning is
        // expected.
        QTest::newRow("Delete, empty list") << "deleteAction" << true;
        QTest::newRow("Copy URLs, empty list") << "copyUrlsAction" << true;
    }
    void delete_and_copy_urls_with_nothing_selected_warn()
    {
        QFETCH(QString, command);
        QFETCH(bool, emptyList);
        ListWindow w(SixUrls);
        if (emptyList)
            w.command("deleteAllAction")->trigger();
        // Known text on the clipboard shows that a refused Copy URLs does not overwrite or clear
        // it.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid during the lookup.
        w.command(command.toLatin1().constData())->trigger();
        // Exactly one box, so emptying the list beforehand must not have raised one of its own.
        QCOMPARE(w.h.boxes.boxes.size(), 1);
        QCOMPARE(w.h.boxes.boxes[0].icon, gui::MessageBoxes::Icon::Warning);
        QCOMPARE(w.h.boxes.boxes[0].caption, QStringLiteral("WARNING"));
        QCOMPARE(w.h.boxes.boxes[0].text, QStringLiteral("No item selected!"));
        QCOMPARE(w.items().size(), emptyList ? size_t(0) : size_t(6));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    }

    // Rows 0 and 5 are completed and row 2 has failed. The words "ok" and "Failed" differ in case
    // and count as neither, so b and d have to survive both commands.
    void delete_completed_and_failed_remove_only_their_word_in_one_pass()
    {
        ListWindow w(SixUrls);
        // The words a status may have been read from: only "OK" and "FAILED" are statuses.
        const char* words[] = { "OK", "ok", "FAILED", "Failed", "NEW", "OK" };
        for (size_t row = 0; row < 6; ++row)
            w.setStatus(row, statusFromWord(words[row]));
        QSignalSpy reset(w.model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(w.model, &QAbstractItemModel::rowsRemoved);

        w.command("deleteCompletedAction")->trigger();
        QCOMPARE(urlsOf(w.items()),
            QStringList({ "http://b.example/", "http://c.example/", "http://d.example/",
                "http://e.example/" }));
        // The model may announce the change as a reset or as a removal, but only once, although
        // rows 0 and 5 are not next to each other.
        QCOMPARE(reset.size() + removed.size(), 1);
        w.command("deleteCompletedAction")->trigger(); // none left: nothing happens
        QCOMPARE(reset.size() + removed.size(), 1);

        w.command("deleteFailedAction")->trigger();
        QCOMPARE(urlsOf(w.items()),
            QStringList({ "http://b.example/", "http://d.example/", "http://e.example/" }));
        // The Delete button's drop-down holds the same commands.
        QCOMPARE(entriesOf(w.h.child<QToolButton>("deleteButton")->menu()),
            QStringList({ "Delete Completed Items", "Delete Failed Items", "Delete All" }));
    }

    void delete_all_clear_and_select_all()
    {
        ListWindow w(SixUrls);
        w.command("selectAllAction")->trigger();
        QCOMPARE(w.selectedRows(), QList<int>({ 0, 1, 2, 3, 4, 5 }));
        QTest::mouseClick(w.h.child<QToolButton>("clearButton"), Qt::LeftButton);
        QCOMPARE(w.items().size(), size_t(0));
        w.command("pasteUrlsAction")->trigger(); // nothing on the clipboard: nothing added
        QCOMPARE(w.items().size(), size_t(0));
        QGuiApplication::clipboard()->setText(QStringLiteral("http://x.example/"));
        // Puts one item back, so that the File menu's Clear has something to remove.
        w.command("pasteUrlsAction")->trigger();
        w.h.child<QAction>("clearAction")->trigger(); // the File menu's Clear
        QCOMPARE(w.items().size(), size_t(0));
        // Neither way of clearing asks first, and pasting from an empty clipboard gives no
        // warning.
        QVERIFY(w.h.boxes.boxes.isEmpty());
    }

    void select_completed_and_failed_replace_the_selection_at_once()
    {
        ListWindow w(SixUrls);
        w.setStatus(1, ItemStatus::Ok);
        w.setStatus(2, ItemStatus::Ok);
        w.setStatus(5, ItemStatus::Ok);
        w.setStatus(3, ItemStatus::Failed);
        // Neither of these rows is completed, so both have to leave the selection when the command
        // runs.
        w.ctrlClickRows({ 0, 4 });
        QSignalSpy changed(w.view->selectionModel(), &QItemSelectionModel::selectionChanged);
        w.command("selectCompletedAction")->trigger();
        QCOMPARE(w.selectedRows(), QList<int>({ 1, 2, 5 }));
        // Three rows become selected and two deselected in a single signal, so listeners do not
        // see states in between.
        QCOMPARE(changed.size(), 1);
        // A view left with updates switched off would stop painting, so they have to be on after
        // the command.
        QVERIFY(w.view->updatesEnabled());
        w.command("selectFailedAction")->trigger();
        QCOMPARE(w.selectedRows(), QList<int>({ 3 }));
        // Removes the only failed item, so the next command finds none. It must then clear the
        // selection instead of leaving the old one.
        w.command("deleteFailedAction")->trigger();
        w.command("selectFailedAction")->trigger(); // none: an empty selection
        QVERIFY(w.selectedRows().isEmpty());
    }

    void f2_with_nothing_selected_consumes_the_key_and_edits_nothing()
    {
        ListWindow w(SixUrls);
        w.view->setFocus();
        // The event is built and sent by hand because its accepted flag has to be read afterwards,
        // which QTest::keyClick does not allow.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(w.view, &press);
        QVERIFY(press.isAccepted());
        // The in-place editor is a line edit below the view, so finding none means that no edit
        // was started.
        QVERIFY(!w.view->findChild<QLineEdit*>());
        // With a row selected, F2 edits it.
        w.ctrlClickRows({ 3 });
        QTest::keyClick(w.view, Qt::Key_F2);
        auto* editor = w.view->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("http://d.example/"));
    }

    void an_in_place_edit_changes_the_url_and_keeps_the_status_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("F2") << "F2";
        QTest::newRow("click on the selected URL") << "click";
    }
    void an_in_place_edit_changes_the_url_and_keeps_the_status()
    {
        QFETCH(QString, how);
        ListWindow w(SixUrls);
        w.setStatus(2, ItemStatus::Ok);
        // Kept to show that the edit changes the item itself and does not replace it with a new
        // one at the same row.
        const ItemId id = w.items().idAt(2);
        // Both ways need the row to be selected already: F2 edits the selected item, and a click
        // starts an edit only on a URL that was selected before.
        w.ctrlClickRows({ 2 });
        if (how == "F2") {
            QTest::keyClick(w.view, Qt::Key_F2);
        } else {
            QTest::mouseClick(w.view->viewport(), Qt::LeftButton, {}, w.cellCentre(2));
            QTRY_VERIFY(w.view->findChild<QLineEdit*>()); // after the double-click interval
        }
        auto* editor = w.view->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("http://c.example/"));
        // Delete in the editor deletes characters, not items.
        editor->setCursorPosition(0);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, QStringLiteral("https"));
        QTest::keyClick(editor, Qt::Key_Return); // stored once the editor closes
        QTRY_COMPARE(urlsOf(w.items())[2], QStringLiteral("https://c.example/"));
        // Had the Delete key also reached the list, the selected item would be gone.
        QCOMPARE(w.items().size(), size_t(6));
        QCOMPARE(w.items().status(2), ItemStatus::Ok);
        QCOMPARE(w.items().idAt(2), id);
        QCOMPARE(imageOf(w.model->index(2, 0).data(Qt::DecorationRole)),
            imageOf(gui::UrlListModel::statusIcon(ItemStatus::Ok)));
        QVERIFY(w.h.boxes.boxes.isEmpty());
    }

    void an_in_place_edit_keeps_a_url_of_any_length()
    {
        // The URL is 40020 characters long, above the 32767 that a QLineEdit accepts by default,
        // so without a higher limit the editor would cut it short.
        const std::string longUrl = "http://e.example/?q=" + std::string(40000, 'x');
        ListWindow w({ "http://a.example/", longUrl });
        w.ctrlClickRows({ 1 });
        QTest::keyClick(w.view, Qt::Key_F2);
        auto* editor = w.view->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text().size(), qsizetype(longUrl.size()));
        // End drops any selection, so the typed character is added to the URL and does not replace
        // it.
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, QStringLiteral("y"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(std::string(w.items()[1].url()), longUrl + "y");
    }

    void a_status_arriving_while_its_url_is_edited_keeps_the_typing()
    {
        ListWindow w(SixUrls);
        w.ctrlClickRows({ 1 });
        QTest::keyClick(w.view, Qt::Key_F2);
        auto* editor = w.view->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, QStringLiteral("typed"));
        // This status belongs to the row being edited. Qt reloads an open editor from the model
        // when a change is announced for just its cell, which would wipe out the typing.
        w.setStatus(1, ItemStatus::Failed);
        w.setStatus(4, ItemStatus::Ok);
        QCOMPARE(editor->text(), QStringLiteral("http://b.example/typed"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(urlsOf(w.items())[1], QStringLiteral("http://b.example/typed"));
        // Both changes have to last: storing the edited URL must not put back the status from
        // before the edit.
        QCOMPARE(w.items().status(1), ItemStatus::Failed);
    }

    void copy_urls_puts_the_selected_urls_on_the_clipboard_in_list_order()
    {
        ListWindow w(SixUrls);
        w.ctrlClickRows({ 3, 1 });
        QTest::mouseClick(w.h.child<QToolButton>("copyUrlsButton"), Qt::LeftButton);
        // Row 1 comes first although row 3 was clicked first. Each URL ends with CR LF, the last
        // one too.
        QCOMPARE(QGuiApplication::clipboard()->text(),
            QStringLiteral("http://b.example/\r\nhttp://d.example/\r\n"));
        // Cleared so that the second comparison can only pass if the key sequence itself fills the
        // clipboard.
        QGuiApplication::clipboard()->clear();
        QTest::keySequence(w.view, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(),
            QStringLiteral("http://b.example/\r\nhttp://d.example/\r\n"));
    }

    void paste_urls_appends_the_trimmed_non_blank_lines_at_once()
    {
        ListWindow w({ "http://a.example/" });
        // The text mixes both kinds of line break and holds an empty line and an indented URL. Two
        // items come out of it, without blanks around them.
        QGuiApplication::clipboard()->setText(
            QStringLiteral("http://p.example/1\r\n\r\n  http://p.example/2\n"));
        QSignalSpy inserted(w.model, &QAbstractItemModel::rowsInserted);
        QTest::mouseClick(w.h.child<QToolButton>("pasteUrlsButton"), Qt::LeftButton);
        QCOMPARE(urlsOf(w.items()),
            QStringList({ "http://a.example/", "http://p.example/1", "http://p.example/2" }));
        QCOMPARE(w.items().status(2), ItemStatus::New);
        // Both rows arrive in one insertion, so the view updates once however many lines are
        // pasted.
        QCOMPARE(inserted.size(), 1);
        // The same two URLs are added again, from three items to five, because duplicates are
        // kept.
        QTest::keySequence(w.view, QKeySequence::Paste);
        QCOMPARE(w.items().size(), size_t(5));
    }

    void the_context_menu_and_the_add_button_offer_every_command()
    {
        ListWindow w(SixUrls);
        QCOMPARE(entriesOf(w.tab->contextMenu()),
            QStringList({ "Open URL", "-", "Copy URLs", "Paste URLs", "-", "Edit...", "Delete",
                "Delete Completed Items", "Delete Failed Items", "Delete All", "-",
                "Select Completed Items", "Select Failed Items", "Select All" }));
        QCOMPARE(entriesOf(w.h.child<QToolButton>("addButton")->menu()),
            QStringList({ "Add URL Variations..." }));
        QStringList buttons;
        for (const char* name : { "clearButton", "loadButton", "saveButton", "addButton",
                 "deleteButton", "copyUrlsButton", "pasteUrlsButton" }) {
            auto* button = w.h.child<QToolButton>(name);
            buttons << button->text();
            QVERIFY2(!button->icon().isNull(), name);
        }
        QCOMPARE(buttons,
            QStringList({ "Clear", "Load", "Save", "Add", "Delete", "Copy URLs", "Paste URLs" }));
        // A right click on a row offers the menu for it.
        QTest::mouseClick(w.view->viewport(), Qt::LeftButton, {}, w.cellCentre(2));
        // The event needs the point both in the viewport and on the screen. The click before it
        // has made row 2 the selected one.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, w.cellCentre(2),
            w.view->viewport()->mapToGlobal(w.cellCentre(2)));
        QApplication::sendEvent(w.view->viewport(), &menuEvent);
        QTRY_VERIFY(w.tab->contextMenu()->isVisible());
        // Closes the popup, which would otherwise keep receiving the input while it is open.
        w.tab->contextMenu()->hide();
    }

    void edit_and_add_hand_off_to_the_item_dialog()
    {
        ListWindow w(SixUrls);
        QSignalSpy edit(w.tab, &gui::UrlListTab::editRequested);
        w.command("editAction")->trigger(); // nothing focused: nothing happens
        QCOMPARE(edit.size(), 0);
        QVERIFY(w.h.boxes.boxes.isEmpty());

        // Edit... of the focused item (the first selected row), cancelled after typing.
        w.ctrlClickRows({ 4, 2 });
        QString editedUrl;
        bool seen = false;
        // The handler has to be in place before the trigger, because the dialog is opened, handled
        // and closed before the trigger returns and "seen" is checked.
        whenOpen<gui::ItemDialog>(
            [&editedUrl](gui::ItemDialog* dialog) {
                editedUrl = dialog->fieldEdit(0)->text();
                QTest::keyClicks(dialog->fieldEdit(0), QStringLiteral("typed"));
                QTest::mouseClick(
                    dialog->findChild<QAbstractButton*>("cancelButton"), Qt::LeftButton);
            },
            &seen);
        w.command("editAction")->trigger();
        QVERIFY(seen);
        // Row 2 was clicked last and is also the first selected row, so its URL is the one in the
        // dialog.
        QCOMPARE(editedUrl, QStringLiteral("http://c.example/"));

        // Whatever the Edit before it, Add asks for a new item.
        whenOpen<gui::ItemDialog>(
            [](gui::ItemDialog* dialog) {
                QTest::keyClick(dialog->fieldEdit(0), Qt::Key_End);
                QTest::keyClicks(dialog->fieldEdit(0), QStringLiteral("g.example/"));
                QTest::mouseClick(dialog->findChild<QAbstractButton*>("okButton"), Qt::LeftButton);
            },
            &seen);
        QTest::mouseClick(w.h.child<QToolButton>("addButton"), Qt::LeftButton);
        QVERIFY(seen);
        QCOMPARE(w.items().size(), SixUrls.size() + 1);
        // Row 2 is unchanged, so Cancel dropped the typed text and Add did not write over the item
        // edited before. The new item is the last one, at row 6.
        QCOMPARE(QString::fromUtf8(w.items()[2].url()), QStringLiteral("http://c.example/"));
        QCOMPARE(QString::fromUtf8(w.items()[SixUrls.size()].url()),
            QStringLiteral("http://g.example/"));
        QCOMPARE(w.model->rowCount(), int(SixUrls.size() + 1));

        w.command("addVariationsAction")->trigger();
        QCOMPARE(w.h.window->findChildren<gui::UrlVariationsWindow*>().size(), 1);
    }

    void the_dialogs_add_and_edit_through_the_model_keeping_selection_and_current_row()
    {
        ListWindow w(SixUrls);
        w.ctrlClickRows({ 1, 3 });
        // NoUpdate moves the current row without touching the selection, so the two can be checked
        // separately.
        w.view->selectionModel()->setCurrentIndex(
            w.model->index(3, 0), QItemSelectionModel::NoUpdate);
        QSignalSpy inserted(w.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(w.model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(w.model, &QAbstractItemModel::modelReset);
        // Run after each change below. A failed comparison returns only from the lambda, but Qt
        // Test still records the failure.
        auto selectionStays = [&] {
            QCOMPARE(w.selectedRows(), QList<int>({ 1, 3 }));
            QCOMPARE(w.view->currentIndex().row(), 3);
        };

        bool seen = false;
        whenOpen<gui::ItemDialog>(
            [](gui::ItemDialog* dialog) {
                QTest::keyClicks(dialog->fieldEdit(0), QStringLiteral("added.example/"));
                QTest::mouseClick(dialog->findChild<QAbstractButton*>("okButton"), Qt::LeftButton);
            },
            &seen);
        // Without an id the dialog makes a new item; the call further down passes an id and edits
        // that one.
        w.h.window->openItemDialog(std::nullopt);
        QVERIFY(seen);
        QCOMPARE(inserted.size(), 1);
        // The second signal argument is the first inserted row. It is 6, so the new item goes to
        // the end and rows 1 and 3 do not move.
        QCOMPARE(inserted[0][1].toInt(), int(SixUrls.size()));
        selectionStays();

        whenOpen<gui::ItemDialog>(
            [](gui::ItemDialog* dialog) {
                // Field 0 is the URL, so field 1 is the first key, which the item returns as
                // key(0).
                QTest::keyClicks(dialog->fieldEdit(1), QStringLiteral("k"));
                QTest::mouseClick(dialog->findChild<QAbstractButton*>("okButton"), Qt::LeftButton);
            },
            &seen);
        w.h.window->openItemDialog(w.items().idAt(3));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].value<QModelIndex>().row(), 3);
        QCOMPARE(QString::fromUtf8(w.items()[3].key(0)), QStringLiteral("k"));
        selectionStays();

        w.h.window->openUrlVariations();
        auto* variations = w.h.window->findChild<gui::UrlVariationsWindow*>();
        QVERIFY(variations);
        QTest::mouseClick(variations->findChild<QAbstractButton*>("addButton"), Qt::LeftButton);
        // All variations come as one insertion, the second in this test after the single item
        // added above.
        QCOMPARE(inserted.size(), 2);
        QVERIFY(w.items().size() > SixUrls.size() + 1);
        selectionStays();
        // None of the three dialogs may reset the model, since a reset would clear the selection
        // and the current row.
        QCOMPARE(reset.size(), 0);
        variations->close();
    }

    void the_status_is_a_role_of_the_model_the_selection_commands_use()
    {
        ListWindow w(SixUrls);
        w.setStatus(1, ItemStatus::Ok);
        w.setStatus(2, ItemStatus::Ok);
        w.setStatus(4, ItemStatus::Failed);
        // The first and the last column are both asked, because the status belongs to the whole
        // row and not just to the cell with the icon.
        for (int row = 0; row < int(SixUrls.size()); ++row)
            for (int column : { 0, gui::UrlListModel::ColumnCount - 1 })
                QCOMPARE(w.model->index(row, column).data(gui::UrlListModel::StatusRole).toInt(),
                    int(w.items().status(size_t(row))));
        w.command("selectCompletedAction")->trigger();
        QCOMPARE(w.selectedRows(), QList<int>({ 1, 2 }));
        w.command("selectFailedAction")->trigger();
        QCOMPARE(w.selectedRows(), QList<int>({ 4 }));
    }

    void open_url_opens_the_focused_items_url_unchanged()
    {
        ListWindow w({ "http://a.example/x?q=1 2", "http://b.example/" });
        // Nothing is focused yet, so no URL may be opened even though the list has items.
        w.command("openUrlAction")->trigger();
        QVERIFY(w.h.openedUrls.isEmpty());
        w.ctrlClickRows({ 0 });
        w.command("openUrlAction")->trigger();
        // The expected value is made from the same raw text, with the blank in the query, so any
        // rewriting on the way would show.
        QCOMPARE(w.h.openedUrls, QList<QUrl>({ QUrl(QStringLiteral("http://a.example/x?q=1 2")) }));
    }

    void every_button_has_a_name_and_tab_reaches_the_list()
    {
        ListWindow w(SixUrls);
        const char* order[] = { "clearButton", "loadButton", "saveButton", "addButton",
            "deleteButton", "copyUrlsButton", "pasteUrlsButton", "urlListView" };
        w.h.child<QWidget>(order[0])->setFocus();
        for (size_t i = 1; i < std::size(order); ++i) {
            // The key goes to whichever widget has the focus, so the loop follows the real tab
            // chain. A missing or extra stop fails at that step, and the comparison shows the name
            // of the widget reached.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(order[i]));
        }
    }
};

// The initialiser registers the class under the name given here; the constant itself is not read
// in these tests.
const bool registered = registerGuiTest<UrlListTabTest>("UrlListTab");

} // namespace

#include "UrlListTabTest.moc"
