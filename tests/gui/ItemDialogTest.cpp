/*
 * Drives the dialog that adds and edits list items, in part directly on a list and its model, in
 * part through the main window. Through the window the dialog is modal and holds the opening call
 * until it closes, so whenOpen is given its callback beforehand; the callback reads, types and
 * clicks, and the seen flag tells afterwards whether it ran. The direct tests build the dialog
 * themselves, click its buttons and then compare the whole list with the expected items. Passing
 * no id means add mode, passing an id means edit mode.
 */
#include "GuiTestRegistry.h"
#include "MainWindowHarness.h"
#include "WidgetActions.h"

#include "gui/dialogs/ItemDialog.h"
#include "gui/list/UrlListModel.h"

#include "support/ItemLists.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

using namespace pollinet;
using namespace pollinet::test;
using pollinet::gui::ItemDialog;

namespace {

// The labels of the 22 boxes, in list order.
QStringList fieldLabels()
{
    // The order follows the field indexes: 0 is the URL, slot n has its key at 2n-1 and its value
    // at 2n, and RegEx comes last. Slot 2, for example, gives Key2 at 3 and Value2 at 4.
    QStringList labels { QStringLiteral("URL:") };
    for (int slot = 1; slot <= KeySlotCount; ++slot)
        labels << QStringLiteral("Key%1:").arg(slot) << QStringLiteral("Value%1:").arg(slot);
    labels << QStringLiteral("RegEx:");
    return labels;
}

// An item with every field set to a text of its own.
UrlItem filledItem(ItemStatus status, const std::string& tag)
{
    UrlItem item;
    item.status = status;
    // Field 3 of tag b becomes "b f3 é". The index exposes swapped fields, and the two UTF-8 bytes
    // of the last letter expose a wrong conversion to or from QString.
    for (int i = 0; i < ItemFieldCount; ++i)
        item.field(i) = tag + " f" + std::to_string(i) + " \xC3\xA9";
    return item;
}

QPushButton* button(ItemDialog* dialog, const char* name)
{
    // Gives null when no button has that object name, so the names used in the tests must match
    // those set in the dialog.
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

class ItemDialogTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before each test function and each data row. Starting with fresh boxes
    // keeps recorded questions and a changed answerYes from reaching the next test.
    void init() { boxes = RecordingMessageBoxes(); }

    void add_shows_the_defaults_and_ok_appends_them_as_new()
    {
        MainWindowHarness h;
        h.open();
        // A copy of the items, so it still holds the old state after the dialog has changed the
        // list.
        const std::vector<UrlItem> before = itemsOf(h.window->urlList());
        bool seen = false;
        QString caption;
        QStringList texts;
        QStringList labels;
        bool fixedSize = false;
        bool modal = false;
        whenOpen<ItemDialog>(
            [&](ItemDialog* dialog) {
                caption = dialog->windowTitle();
                modal = dialog->isModal();
                // Equal minimum and maximum sizes leave the user nothing to resize.
                fixedSize = dialog->minimumSize() == dialog->maximumSize();
                auto* form = dialog->findChild<QFormLayout*>();
                for (int i = 0; i < ItemFieldCount; ++i) {
                    texts << dialog->fieldEdit(i)->text();
                    auto* label = qobject_cast<QLabel*>(form->labelForField(dialog->fieldEdit(i)));
                    // The label text counts only if the label's buddy is this very box, which is
                    // what makes a label shortcut lead to the right place. Otherwise an empty text
                    // is noted and the comparison with fieldLabels() fails at that index.
                    bool buddy = label && label->buddy() == dialog->fieldEdit(i);
                    labels << (buddy ? label->text() : QString());
                }
                // The click ends the modal dialog and so lets openItemDialog return. Everything
                // read from the dialog has to be copied out before it.
                QTest::mouseClick(button(dialog, "okButton"), Qt::LeftButton);
            },
            &seen);
        h.window->openItemDialog(std::nullopt);

        QVERIFY(seen);
        QCOMPARE(caption, QStringLiteral("Add"));
        QVERIFY(modal);
        QVERIFY(fixedSize);
        QCOMPARE(labels, fieldLabels());
        // Starts as one empty text per field; only the URL box has a default of its own.
        QStringList defaults(ItemFieldCount);
        defaults[0] = QStringLiteral("http://");
        QCOMPARE(texts, defaults);
        std::vector<UrlItem> after = itemsOf(h.window->urlList());
        QCOMPARE(after.size(), before.size() + 1);
        UrlItem added;
        added.url = "http://";
        QVERIFY(after.back() == added); // "NEW", every other field empty
        // std::equal runs over the length of the first range only. The size check above makes sure
        // that the second one is long enough.
        QVERIFY(std::equal(before.begin(), before.end(), after.begin()));
    }

    void typed_text_is_stored_exactly_as_typed()
    {
        UrlItemList list;
        gui::UrlListModel model(list);
        // Without an id the dialog is in add mode, and it works on the model without a main
        // window.
        ItemDialog dialog(model, std::nullopt, boxes);
        dialog.show();
        UrlItem expected;
        for (int i = 0; i < ItemFieldCount; ++i) {
            QString typed = QStringLiteral(" t%1 ").arg(i); // blanks at either end stay
            retype(dialog.fieldEdit(i), typed);
            // The expected item is built from the same texts, so trimming in any one field would
            // show as a difference.
            expected.field(i) = typed.toStdString();
        }
        QTest::mouseClick(button(&dialog, "okButton"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(list.size(), size_t(1));
        QVERIFY(list.copyItem(0) == expected);
    }

    void an_empty_url_is_stored_unchanged()
    {
        UrlItemList list;
        gui::UrlListModel model(list);
        ItemDialog dialog(model, std::nullopt, boxes);
        dialog.show();
        retype(dialog.fieldEdit(0), QString());
        QTest::keyClick(dialog.fieldEdit(0), Qt::Key_Return); // Enter presses OK
        QCOMPARE(list.size(), size_t(1));
        QVERIFY(list.copyItem(0) == UrlItem());
        // An empty URL is accepted without a message.
        QVERIFY(boxes.boxes.isEmpty());
    }

    void edit_then_ok_without_changes_sets_new_and_nothing_else_data()
    {
        QTest::addColumn<int>("status");
        // The enum travels as an int, because QFETCH needs a column type that Qt's meta-type
        // system knows.
        QTest::newRow("OK") << int(ItemStatus::Ok);
        QTest::newRow("FAILED") << int(ItemStatus::Failed);
        QTest::newRow("NEW") << int(ItemStatus::New);
    }
    void edit_then_ok_without_changes_sets_new_and_nothing_else()
    {
        QFETCH(int, status);
        const UrlItem edited = filledItem(ItemStatus(status), "b");
        // The same item stands above and below the edited one, so a write that is off by one row
        // in either direction is noticed.
        const UrlItem neighbour = filledItem(ItemStatus::Ok, "a");
        UrlItemList list = listOf({ neighbour, edited, neighbour });
        const ItemId id = list.idAt(1);
        gui::UrlListModel model(list);
        // The spies are set up after the list is filled and before the dialog opens, so they count
        // only what the dialog causes.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        ItemDialog dialog(model, id, boxes);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit"));
        // The boxes are compared before OK is clicked, so an error in loading is told apart from
        // one in storing.
        for (int i = 0; i < ItemFieldCount; ++i)
            QCOMPARE(dialog.fieldEdit(i)->text().toStdString(), edited.field(i));
        QTest::mouseClick(button(&dialog, "okButton"), Qt::LeftButton);

        UrlItem expected = edited;
        // The status is the one thing OK changes here: a row that was Ok or Failed becomes New
        // again, and one that was New stays so.
        expected.status = ItemStatus::New;
        std::vector<UrlItem> after = itemsOf(list);
        QCOMPARE(after.size(), size_t(3));
        QVERIFY(after[1] == expected);
        QVERIFY(after[0] == neighbour && after[2] == neighbour);
        // Editing keeps the id, so whatever refers to the item by id still finds it.
        QCOMPARE(list.idAt(1), id);
        QCOMPARE(changed.size(), 1); // the edited row, drawn anew
        // The first two arguments of dataChanged are the top left and bottom right index. Row 1 in
        // both means that just the edited row is announced.
        QCOMPARE(changed[0][0].value<QModelIndex>().row(), 1);
        QCOMPARE(changed[0][1].value<QModelIndex>().row(), 1);
        // A reset would make attached views drop their selection, so an edit has to be reported as
        // a change of data alone.
        QCOMPARE(inserted.size() + reset.size(), 0);
    }

    void long_texts_and_line_breaks_come_back_unchanged()
    {
        UrlItem item;
        item.status = ItemStatus::Ok;
        // QLineEdit cuts texts at 32767 characters unless its maximum length is raised. The URL
        // and the regex are both longer, so a box left at the default would lose their ends on OK.
        item.url = "http://long.example/?q=" + std::string(40'000, 'x');
        // The box has a single line, yet it must hand back the carriage return, line feed and tab
        // it was given.
        item.values[0] = "two\r\nlines\tand a tab";
        item.regex = std::string(70'000, 'r');
        UrlItemList list = listOf({ item });
        gui::UrlListModel model(list);
        ItemDialog dialog(model, list.idAt(0), boxes);
        dialog.show();
        QTest::mouseClick(button(&dialog, "okButton"), Qt::LeftButton);
        item.status = ItemStatus::New;
        QVERIFY(list.copyItem(0) == item);
    }

    void edit_then_cancel_or_escape_changes_nothing_data()
    {
        QTest::addColumn<QString>("closedBy");
        QTest::newRow("Cancel") << QStringLiteral("cancel");
        QTest::newRow("Escape in a box") << QStringLiteral("escape in box");
        QTest::newRow("Escape on OK") << QStringLiteral("escape on ok");
    }
    void edit_then_cancel_or_escape_changes_nothing()
    {
        QFETCH(QString, closedBy);
        // Failed is used because OK would turn it into New, so a status changed in spite of the
        // cancel would be seen as well.
        const UrlItem edited = filledItem(ItemStatus::Failed, "e");
        UrlItemList list = listOf({ edited });
        gui::UrlListModel model(list);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

        ItemDialog dialog(model, list.idAt(0), boxes);
        dialog.show();
        QTest::keyClicks(dialog.fieldEdit(0), QStringLiteral("/changed"));
        // Index 21 is the last box, RegEx. Together with index 0 this changes both ends of the
        // form.
        QTest::keyClicks(dialog.fieldEdit(21), QStringLiteral("x+"));
        if (closedBy == QLatin1String("cancel")) {
            QTest::mouseClick(button(&dialog, "cancelButton"), Qt::LeftButton);
        } else {
            // The cast gives the two branches a common type; a line edit pointer and a button
            // pointer do not convert to each other.
            QWidget* target = closedBy == QLatin1String("escape in box")
                ? static_cast<QWidget*>(dialog.fieldEdit(3))
                : button(&dialog, "okButton");
            // The focus is set first so that Escape starts from the widget that a user would be
            // in.
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
        }
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        // Compares the whole content, so neither a changed field nor an extra row can slip
        // through.
        QVERIFY(itemsOf(list) == std::vector<UrlItem> { edited });
        QCOMPARE(changed.size() + inserted.size(), 0);
    }

    void add_then_cancel_or_escape_appends_nothing()
    {
        MainWindowHarness h;
        h.open();
        const size_t before = h.window->urlList().size();
        // Each round opens a new dialog and has its own seen flag, so the second round cannot pass
        // on the result of the first.
        for (bool escape : { false, true }) {
            bool seen = false;
            whenOpen<ItemDialog>(
                [escape](ItemDialog* dialog) {
                    QTest::keyClicks(dialog->fieldEdit(0), QStringLiteral("x.example"));
                    if (escape)
                        QTest::keyClick(dialog->fieldEdit(0), Qt::Key_Escape);
                    else
                        QTest::mouseClick(button(dialog, "cancelButton"), Qt::LeftButton);
                },
                &seen);
            h.window->openItemDialog(std::nullopt);
            QVERIFY(seen);
        }
        // Checked after both rounds; a single item appended by either of them would change the
        // size.
        QCOMPARE(h.window->urlList().size(), before);
    }

    void edit_then_add_still_appends_a_fresh_item()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON" });
        h.storeUrlList({ "http://a.example/", "http://b.example/" });
        h.open();
        // A reference to the window's own list, so it shows each later change, while the vector
        // below keeps the items as they were.
        const UrlItemList& list = h.window->urlList();
        const std::vector<UrlItem> before = itemsOf(list);

        // Edit of the second item, cancelled after typing, then OK on the first.
        bool seen = false;
        whenOpen<ItemDialog>(
            [](ItemDialog* dialog) {
                QTest::keyClicks(dialog->fieldEdit(0), QStringLiteral("typed"));
                QTest::mouseClick(button(dialog, "cancelButton"), Qt::LeftButton);
            },
            &seen);
        h.window->openItemDialog(list.idAt(1));
        QVERIFY(seen);
        whenOpen<ItemDialog>(
            [](ItemDialog* dialog) {
                QTest::keyClick(dialog->fieldEdit(0), Qt::Key_End);
                QTest::keyClicks(dialog->fieldEdit(0), QStringLiteral("x"));
                QTest::mouseClick(button(dialog, "okButton"), Qt::LeftButton);
            },
            &seen);
        h.window->openItemDialog(list.idAt(0));
        QVERIFY(seen);
        QCOMPARE(list[0].url(), std::string_view("http://a.example/x"));

        // A fresh dialog in add mode: its caption and defaults, whatever the earlier ones held.
        QString caption;
        QString url;
        // A QPointer becomes null when its object is destroyed, so the test can ask later whether
        // the dialog is gone without touching freed memory.
        QPointer<ItemDialog> opened;
        whenOpen<ItemDialog>(
            [&](ItemDialog* dialog) {
                opened = dialog;
                caption = dialog->windowTitle();
                url = dialog->fieldEdit(0)->text();
                QTest::keyClick(dialog->fieldEdit(0), Qt::Key_End);
                QTest::keyClicks(dialog->fieldEdit(0), QStringLiteral("c.example/"));
                QTest::mouseClick(button(dialog, "okButton"), Qt::LeftButton);
            },
            &seen);
        h.window->openItemDialog(std::nullopt);
        QVERIFY(seen);
        QCOMPARE(caption, QStringLiteral("Add"));
        QCOMPARE(url, QStringLiteral("http://"));
        QVERIFY(opened.isNull()); // released when it closed

        std::vector<UrlItem> after = itemsOf(list);
        QCOMPARE(after.size(), size_t(3));
        // The text typed before Cancel must not have reached the second item. The two stored items
        // plus the added one make the three counted above.
        QVERIFY(after[1] == before[1]);
        QCOMPARE(after[2].url, std::string("http://c.example/"));
        QCOMPARE(after[2].status, ItemStatus::New);
    }

    void an_item_moved_meanwhile_is_found_by_its_id()
    {
        UrlItemList list
            = listOf({ filledItem(ItemStatus::Ok, "a"), filledItem(ItemStatus::Ok, "b") });
        // Copied before the rows are moved, because row 0 will hold a different item afterwards.
        const UrlItem other = list.copyItem(0);
        gui::UrlListModel model(list);
        // The dialog gets the id of item b, which is at row 1 now and at row 0 when OK is clicked.
        ItemDialog dialog(model, list.idAt(1), boxes);
        dialog.show();
        retype(dialog.fieldEdit(0), QStringLiteral("http://b.example/new"));
        list.deleteRow(0); // the edited item moves up to row 0
        list.append(other); // and another item now stands where it was
        // A dialog that had remembered row 1 would write b's text over the other item here.
        QTest::mouseClick(button(&dialog, "okButton"), Qt::LeftButton);

        QCOMPARE(list.size(), size_t(2));
        QCOMPARE(list[0].url(), std::string_view("http://b.example/new"));
        // Key 0 is field 1, hence "b f1 é": the fields that were not retyped are still those of b.
        QCOMPARE(list[0].key(0), std::string_view("b f1 \xC3\xA9"));
        QCOMPARE(list.status(0), ItemStatus::New);
        QVERIFY(list.copyItem(1) == other);
        // The item still exists, so there is no reason to ask whether it should be added again.
        QVERIFY(boxes.questions.isEmpty());
    }

    void an_item_deleted_meanwhile_is_never_written_into_another()
    {
        const UrlItem first = filledItem(ItemStatus::Ok, "a");
        const UrlItem last = filledItem(ItemStatus::Failed, "c");
        // Three different items, so that after the middle one is deleted row 1 holds the last. A
        // write by row number would damage that one.
        UrlItemList list = listOf({ first, filledItem(ItemStatus::Ok, "b"), last });
        gui::UrlListModel model(list);
        ItemDialog dialog(model, list.idAt(1), boxes);
        dialog.show();
        retype(dialog.fieldEdit(0), QStringLiteral("http://kept.example/"));
        list.deleteRow(1);

        // Asked whether to add it; No keeps the dialog open with its text and changes nothing.
        boxes.answerYes = false;
        QTest::mouseClick(button(&dialog, "okButton"), Qt::LeftButton);
        // The answer comes from the recorded box and not from a user, so the click returns with
        // the question already noted.
        QCOMPARE(boxes.questions.size(), 1);
        QCOMPARE(boxes.questions[0].caption, QStringLiteral("Confirmation"));
        QCOMPARE(boxes.questions[0].text,
            QStringLiteral(
                "The item was deleted while it was being edited.\rAdd it as a new item?"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.fieldEdit(0)->text(), QStringLiteral("http://kept.example/"));
        // After No the list holds just the two remaining items, in their old order.
        QVERIFY(itemsOf(list) == (std::vector<UrlItem> { first, last }));

        // Yes adds it at the end as a new item; the others stay as they were.
        boxes.answerYes = true;
        QTest::mouseClick(button(&dialog, "okButton"), Qt::LeftButton);
        // The second click asks again; the earlier No is not remembered.
        QCOMPARE(boxes.questions.size(), 2);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        std::vector<UrlItem> after = itemsOf(list);
        QCOMPARE(after.size(), size_t(3));
        QVERIFY(after[0] == first && after[1] == last);
        // The new item takes its fields from the boxes: the URL that was retyped, and the b texts
        // loaded before the deletion. Its status is New and not the Ok of the deleted item.
        UrlItem expected = filledItem(ItemStatus::New, "b");
        expected.url = "http://kept.example/";
        QVERIFY(after[2] == expected);
    }

    void edit_of_an_item_no_longer_in_the_list_opens_nothing()
    {
        MainWindowHarness h;
        h.open();
        // An id 100 past that of the last row stands for an item that has left the list.
        const ItemId gone = h.window->urlList().idAt(h.window->urlList().size() - 1) + 100;
        // Starts as true on purpose. The test passes only if the check set up by whenOpen has run
        // and written false, so a check that never ran cannot look like success.
        bool seen = true;
        whenOpen<ItemDialog>([](ItemDialog*) {}, &seen);
        h.window->openItemDialog(gone);
        QTest::qWait(0); // the check above runs
        QVERIFY(!seen);
        QCOMPARE(h.window->urlList().size(), size_t(3));
    }

    void boxes_have_names_and_tab_runs_through_them_to_the_buttons()
    {
        UrlItemList list;
        gui::UrlListModel model(list);
        ItemDialog dialog(model, std::nullopt, boxes);
        dialog.show();
        // Qt gives keyboard focus only within the active window, so the focus checks below have to
        // wait until the dialog is active.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(dialog.fieldEdit(0)->hasFocus());
        QStringList names;
        for (int i = 0; i < ItemFieldCount; ++i) {
            names << dialog.fieldEdit(i)->accessibleName();
            // Box i must have the focus before Tab is pressed, so the loop proves the order step
            // by step. After the last box the focus has to be on OK, and then on Cancel.
            QCOMPARE(QApplication::focusWidget(), dialog.fieldEdit(i));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), button(&dialog, "okButton"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button(&dialog, "cancelButton"));
        QStringList expected = fieldLabels();
        // The accessible names are the labels without their colon: "Key1:" becomes "Key1".
        for (QString& label : expected)
            label.chop(1);
        QCOMPARE(names, expected);
    }

private:
    // Handed to the dialogs built directly in the tests. It records the messages and questions and
    // answers them by answerYes; init() renews it, because the test object lives through the whole
    // run.
    RecordingMessageBoxes boxes;
};

// Initialising this constant registers the test class while the program loads, before main() runs,
// so no list of tests has to be edited by hand.
const bool registered = registerGuiTest<ItemDialogTest>("ItemDialog");

} // namespace

#include "ItemDialogTest.moc"
