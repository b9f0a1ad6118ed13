/*
 * Drives a real main window through loading, saving and dropping list files, and checks the URL
 * list, the editor texts, the recorded message boxes and what lies on disk. A test builds its own
 * harness, sets what the dialog will answer, triggers the action and compares at once, since
 * trigger(), mouseClick() and sendEvent() handle their event before they return. A window opened
 * without stored settings starts with three sample items, so added items are expected from row 3
 * on. The drop tests share two helpers that imitate the desktop's drag events.
 */
#include "GuiTestRegistry.h"
#include "MainWindowHarness.h"

#include "gui/editors/TextEditor.h"
#include "gui/list/UrlListView.h"

#include "core/settings/RememberedLists.h"
#include "core/urllist/UrlListCsv.h"

#include <QAction>
#include <QMimeData>
#include <QTabWidget>
#include <QToolButton>

#include <filesystem>

using namespace pollinet;
using namespace pollinet::test;

namespace {

// Hands fromUtf8() the length along with the data, so no terminating NUL is needed, and keeps the
// list order so that results can be compared row by row.
QStringList urlsOf(const UrlItemList& items)
{
    QStringList urls;
    for (size_t row = 0; row < items.size(); ++row)
        urls << QString::fromUtf8(items[row].url().data(), qsizetype(items[row].url().size()));
    return urls;
}

// Files dropped on the window, as the desktop hands them over.
QMimeData* droppedFiles(const QStringList& files)
{
    // The caller owns the returned object. Both callers put it into a unique_ptr, because drag and
    // drop events do not take ownership of their mime data.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    data->setUrls(urls);
    return data;
}

// Drags the files over the widget (the event finds its way up to whoever takes it) and, when
// taken, drops them on the window. Answers whether the drag was taken.
bool drop(QWidget* over, QWidget* window, const QStringList& files)
{
    // One mime object serves both events and must outlive them, as they merely point to it.
    // sendEvent() delivers directly, so the object may go when the function returns.
    std::unique_ptr<QMimeData> data(droppedFiles(files));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(over, &enter);
    // A refused drag ends here without a drop event, so a test of a drop that comes uninvited has
    // to send its own QDropEvent.
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(window, &dropped);
    return true;
}

// Writes the mark FF FE, then each 16-bit unit with its low byte first: U+20AC becomes AC 20 and
// "h" (0068) becomes 68 00.
std::string utf16LittleEndianWithMark(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

class MainWindowListFilesTest : public QObject {
    Q_OBJECT
private slots:
    void load_appends_the_file_in_any_of_its_encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("firstUrl");
        QTest::addColumn<QString>("firstValue");
        // Text in UTF-16 has a zero byte beside each ASCII character, so it is passed on as a
        // std::string with its length; a QByteArray built from a bare char pointer would stop at
        // the first zero.
        QTest::newRow("UTF-16 with a byte-order mark")
            << QByteArray::fromStdString(utf16LittleEndianWithMark(
                   u"http://a.example/\u00e9,q,\u20ac 5\r\nhttp://b.example/\r\n"))
            << QString::fromUtf8("http://a.example/\u00e9") << QString::fromUtf8("\u20ac 5");
        // E9 before a comma and EF before "v" are not valid UTF-8, so the bytes can only be read
        // in another encoding. The blank line must not become an item: the test expects two items
        // from every row.
        QTest::newRow("Windows-1252")
            << QByteArray("http://a.example/caf\xE9,q,na\xEFve\r\n\r\nhttp://b.example/\r\n")
            << QString::fromUtf8("http://a.example/caf\u00e9") << QString::fromUtf8("na\u00efve");
        // Here the lines end in a bare LF and the last one has no line break at all; the same two
        // items must come out.
        QTest::newRow("UTF-8 without a mark")
            << QByteArray("http://a.example/\xC3\xA9,q,\xE2\x82\xAC 5\nhttp://b.example/")
            << QString::fromUtf8("http://a.example/\u00e9") << QString::fromUtf8("\u20ac 5");
    }
    void load_appends_the_file_in_any_of_its_encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, firstUrl);
        QFETCH(QString, firstValue);
        MainWindowHarness h;
        gui::MainWindow& window = h.open();
        const std::string file = h.folder.file("list.csv");
        writeFile(file, bytes.toStdString());
        // Must be set before the action is triggered, since the harness's dialog returns whatever
        // openAnswer holds when it is asked.
        h.openAnswer = QString::fromStdString(file);
        h.child<QAction>("loadAction")->trigger();
        QCOMPARE(h.openFilters, QStringList({ "CSV File (*.csv);;Any File (*.*)|csv" }));
        QCOMPARE(window.urlList().size(), size_t(5)); // after the three samples
        QCOMPARE(urlsOf(window.urlList()).mid(3), QStringList({ firstUrl, "http://b.example/" }));
        auto* view = h.child<gui::UrlListView>("urlListView");
        QCOMPARE(view->model()->rowCount(), 5);
        QCOMPARE(view->model()->index(3, 2).data().toString(), firstValue);
        QCOMPARE(window.urlList().status(3), ItemStatus::New);
        QVERIFY(h.boxes.boxes.isEmpty());
        // The override cursor belongs to the whole application, so one left set here would carry
        // over into the tests that follow.
        QVERIFY(!QApplication::overrideCursor());

        // The Load button does the same: the same file twice doubles it.
        QTest::mouseClick(h.child<QToolButton>("loadButton"), Qt::LeftButton);
        QCOMPARE(window.urlList().size(), size_t(7));
    }

    void load_of_a_missing_file_shows_the_error_and_appends_nothing()
    {
        MainWindowHarness h;
        gui::MainWindow& window = h.open();
        const std::string missing = h.folder.file("missing.csv");
        h.openAnswer = QString::fromStdString(missing);
        h.child<QAction>("loadAction")->trigger();
        QCOMPARE(window.urlList().size(), size_t(3));
        // Checking the count first keeps boxes[0] in range, because a failed QCOMPARE leaves the
        // test function.
        QCOMPARE(h.boxes.boxes.size(), 1);
        const RecordingMessageBoxes::Box& box = h.boxes.boxes[0];
        QCOMPARE(box.icon, gui::MessageBoxes::Icon::Error);
        QCOMPARE(box.caption, QStringLiteral("Pollinet"));
        QVERIFY2(box.text.contains(QString::fromStdString(missing)), qPrintable(box.text));
        QVERIFY2(
            box.text.contains(QStringLiteral("No such file or directory")), qPrintable(box.text));
        QVERIFY(!box.busyCursorShown); // the cursor was back before the box came
        QVERIFY(!QApplication::overrideCursor());

        h.openAnswer.reset(); // a cancelled dialog does nothing
        h.child<QAction>("loadAction")->trigger();
        QCOMPARE(h.boxes.boxes.size(), 1);
    }

    void load_of_a_stream_without_end_names_it_and_the_limit_and_appends_nothing()
    {
        MainWindowHarness h;
        gui::MainWindow& window = h.open();
        // This device delivers zero bytes without end and has no meaningful file size, so the
        // limit has to take effect while reading; a look at the size beforehand would not stop it.
        h.openAnswer = QStringLiteral("/dev/zero");
        h.child<QAction>("loadAction")->trigger();
        QCOMPARE(window.urlList().size(), size_t(3));
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes[0].icon, gui::MessageBoxes::Icon::Error);
        QCOMPARE(h.boxes.boxes[0].text,
            QStringLiteral(
                "Cannot read file \"/dev/zero\". It is larger than the limit of 1024 MB."));
    }

    void save_writes_the_list_through_its_dialog()
    {
        MainWindowHarness h;
        gui::MainWindow& window = h.open();
        const std::string file = h.folder.file("saved.csv");
        h.fileAnswer = QString::fromStdString(file);
        h.child<QAction>("saveAction")->trigger();
        QCOMPARE(h.saveFilters, QStringList({ "CSV File (*.csv)|csv" }));
        UrlItemList readBack;
        // Reading back with the program's own CSV reader checks the round trip of URLs and a
        // value, not the exact bytes written.
        loadUrlListCsv(file, ',', readBack);
        QCOMPARE(urlsOf(readBack), urlsOf(window.urlList()));
        QCOMPARE(std::string(readBack[2].value(0)), std::string("mango"));

        // A folder that cannot be written: the error box, the list as it was.
        h.fileAnswer = QString::fromStdString(h.folder.file("no-such-folder/saved.csv"));
        QTest::mouseClick(h.child<QToolButton>("saveButton"), Qt::LeftButton);
        // One box in total, so the successful save before it showed none.
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes[0].caption, QStringLiteral("Pollinet"));
        QCOMPARE(window.urlList().size(), size_t(3));
    }

    void files_dropped_on_the_url_list_append_in_order_whatever_their_path_length()
    {
        MainWindowHarness h;
        gui::MainWindow& window = h.open();
        // A path well past 255 characters.
        std::string deep = h.folder.path();
        // Each pass adds 39 characters, with no single folder name longer than 38, so only the
        // whole path gets long. From a 20-character start, eight passes reach 332.
        while (deep.size() < 300)
            deep += "/a-folder-with-a-long-name-for-the-path";
        std::filesystem::create_directories(deep);
        const std::string first = deep + "/first.csv";
        const std::string second = h.folder.file("second.txt"); // the extension does not matter
        writeFile(first, "http://one.example/\r\nhttp://two.example/\r\n");
        writeFile(second, "http://three.example/\r\n");
        QVERIFY(first.size() > 255);
        QVERIFY(drop(h.child<gui::UrlListView>("urlListView")->viewport(), &window,
            { QString::fromStdString(first), QString::fromStdString(second) }));
        // Two items from the first file, then one from the second, in rows 3 to 5.
        QCOMPARE(urlsOf(window.urlList()).mid(3),
            QStringList({ "http://one.example/", "http://two.example/", "http://three.example/" }));
        QVERIFY(h.boxes.boxes.isEmpty());
    }

    void files_dropped_on_an_editor_tab_replace_its_text_with_the_last_data()
    {
        // The tab is its position in the tab widget; "remembered" is the file name the list is
        // stored under, which the test compares with the list it picks for that tab.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("remembered");
        QTest::newRow("Proxy List") << 1 << "proxyEditor"
                                    << "proxylist.txt";
        QTest::newRow("Cookie List") << 2 << "cookieEditor"
                                     << "cookielist.txt";
        QTest::newRow("Custom Headers") << 3 << "headerEditor"
                                        << "customheaders.txt";
    }
    void files_dropped_on_an_editor_tab_replace_its_text_with_the_last()
    {
        QFETCH(int, tab);
        QFETCH(QString, editor);
        QFETCH(QString, remembered);
        MainWindowHarness h;
        h.storeSettings(
            { "RememberProxyList=ON", "RememberCookieList=ON", "RememberCustomHeaders=ON" });
        gui::MainWindow& window = h.open();
        h.child<QTabWidget>("tabs")->setCurrentIndex(tab);
        // The temporary from toLatin1() lives until the end of this statement, which covers the
        // call that uses its pointer.
        auto* text = h.child<gui::TextEditor>(editor.toLatin1().constData());
        // With text already there, a replacement can be told from an append.
        text->setText(QStringLiteral("old line"));
        const std::string first = h.folder.file("first.txt");
        const std::string last = h.folder.file("last.txt");
        writeFile(first, "first=1\r\n");
        writeFile(last, "\xEF\xBB\xBFlast=\xC3\xA9\r\nsecond=2\r\n");
        QVERIFY(drop(text->viewport(), &window,
            { QString::fromStdString(first), QString::fromStdString(last) }));
        // Nothing of the first file remains. The byte-order mark is gone, CRLF has become LF, and
        // the final line break leaves no empty third line.
        QCOMPARE(text->text(), QString::fromUtf8("last=\u00e9\nsecond=2"));
        int line = -1, index = -1;
        text->getCursorPosition(&line, &index);
        QCOMPARE(line, 0);
        QCOMPARE(window.urlList().size(), size_t(3));
        // Its change handling ran: the remembered list holds the file's lines.
        RememberedEditorLists lists(
            h.folder.path() + "/", ListProtection(h.folder.file("lists.key")));
        // The lists are read from the same folder and key file that the harness's setup() gave the
        // window. Tab 1 picks the proxy list, tab 2 the cookie list and tab 3 the custom headers.
        const RememberedList* list = tab == 1 ? &RememberedProxyList
            : tab == 2                        ? &RememberedCookieList
                                              : &RememberedCustomHeaders;
        QCOMPARE(QString::fromLatin1(list->fileName), remembered);
        QCOMPARE(lists.load(*list),
            std::optional<std::vector<std::string>>(
                std::vector<std::string> { "last=\xC3\xA9", "second=2" }));

        // A file that cannot be read: the error box, the text as it was.
        QVERIFY(drop(
            text->viewport(), &window, { QString::fromStdString(h.folder.file("missing.txt")) }));
        // The drag was taken although the file does not exist, so the failure shows up at the
        // drop, as the first box of this test.
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes[0].caption, QStringLiteral("Pollinet"));
        QCOMPARE(text->text(), QString::fromUtf8("last=\u00e9\nsecond=2"));
    }

    void files_dropped_on_the_error_log_are_refused()
    {
        MainWindowHarness h;
        gui::MainWindow& window = h.open();
        h.child<QTabWidget>("tabs")->setCurrentIndex(4);
        const std::string file = h.folder.file("list.csv");
        writeFile(file, "http://one.example/\r\n");
        auto* log = h.child<gui::TextEditor>("logEditor");
        QVERIFY(!drop(log->viewport(), &window, { QString::fromStdString(file) }));
        // Even a drop that arrives anyway does nothing.
        std::unique_ptr<QMimeData> data(droppedFiles({ QString::fromStdString(file) }));
        // Sent straight to the window, with the log tab still in front, because drop() returns
        // before this event once the drag is refused.
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(&window, &dropped);
        QVERIFY(log->text().isEmpty());
        QCOMPARE(window.urlList().size(), size_t(3));
        QVERIFY(h.boxes.boxes.isEmpty());
    }
};

// Initialising this constant puts the class into the registry before main runs; the unnamed
// namespace lets other test files use the same name.
const bool registered = registerGuiTest<MainWindowListFilesTest>("MainWindowListFiles");

} // namespace

#include "MainWindowListFilesTest.moc"
