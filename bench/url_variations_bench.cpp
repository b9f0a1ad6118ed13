// The URL variations window at scale: "Add" making a million items (the window's whole click, and
// the core's generation alone), and "Remove Duplicates" over 100,000 lines.
#include "GuiBenchSupport.h"

#include "gui/desktop/MessageBoxes.h"
#include "gui/dialogs/LineListGroup.h"
#include "gui/dialogs/UrlVariationsWindow.h"
#include "gui/editors/TextEditor.h"
#include "gui/list/UrlListModel.h"

#include "core/settings/SettingsStore.h"
#include "core/urllist/UrlVariations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <random>

using namespace pollinet;

namespace {

// Answers the window without showing anything, so that no modal box can hold up a timed click. A
// question is answered with no.
class SilentBoxes : public gui::MessageBoxes {
public:
    void show(QWidget*, Icon, const QString&, const QString&) override { }
    bool confirm(QWidget*, const QString&, const QString&) override { return false; }
    void beep() override { }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const long items = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    const int lineCount = argc > 2 ? std::atoi(argv[2]) : 100'000;
    // Four prefix combinations times an equal number of domains and postfixes.
    const int side = static_cast<int>(std::lround(std::sqrt(items / 4.0)));
    // For 1,000,000 items the side is sqrt(250,000) = 500, and 4 x 500 x 500 gives the million
    // exactly. Other counts are rounded: 1000 gives a side of 16 and so 1024 items.
    UrlVariationParts parts { true, true, true, {}, {} };
    QStringList domains;
    QStringList postfixes;
    for (int i = 0; i < side; ++i) {
        // The same texts are kept twice, as std::string for the core and as QString for the
        // window, so both measurements work on equal input.
        parts.domains.push_back("shop-" + std::to_string(i) + ".example");
        parts.postfixes.push_back("/items/" + std::to_string(i) + "/index.html");
        domains << QString::fromStdString(parts.domains.back());
        postfixes << QString::fromStdString(parts.postfixes.back());
    }

    for (int round = 0; round < 3; ++round) {
        UrlItemList list;
        appendSampleItems(list);
        int told = 0;
        // Counts the notifications, which shows whether the list reports the whole batch at once
        // or item by item.
        list.onLengthChanged = [&](size_t) { ++told; };
        QElapsedTimer timer;
        timer.start();
        appendUrlVariations(list, parts);
        // The 3 taken off are the sample items that were in the list before the generation.
        std::printf("generation of %zu items: %lld ms (%d length change)\n", list.size() - 3,
            static_cast<long long>(timer.elapsed()), told);
    }

    // The settings live in a temporary folder that is removed at the end, so the bench doesn't
    // touch the user's own.
    QTemporaryDir folder;
    SettingsStore settings = SettingsStore::open(folder.path().toStdString() + "/");
    SilentBoxes boxes;
    for (int round = 0; round < 3; ++round) {
        UrlItemList list;
        appendSampleItems(list);
        gui::UrlListModel model(list);
        gui::UrlVariationsWindow window(model, settings, boxes);
        // These match the three flags set in parts above. The buttons are found by object name, so
        // a rename in the window has to be repeated here.
        for (const char* name : { "httpCheck", "httpsCheck", "wwwCheck" })
            window.findChild<QAbstractButton*>(QLatin1String(name))->setChecked(true);
        window.domainList()->setLines(domains);
        window.postfixList()->setLines(postfixes);
        window.show();
        QApplication::processEvents();
        // Read once the window is filled and shown, so the growth printed below belongs to the
        // click and not to building the window.
        long before = processMemoryKb("VmRSS");
        QElapsedTimer timer;
        timer.start();
        window.findChild<QAbstractButton*>(QStringLiteral("addButton"))->click();
        std::printf("Add in the window, %zu items: %lld ms, resident +%.0f MB\n", list.size() - 3,
            static_cast<long long>(timer.elapsed()), (processMemoryKb("VmRSS") - before) / 1024.0);
    }

    // Lines drawn from a pool of two thirds their number, in mixed letter case.
    std::mt19937 random(7);
    // Both ends are included: 100,000 lines draw from 0 to 66,666, which is 66,667 names, so
    // repeats are certain.
    std::uniform_int_distribution<int> pick(0, lineCount * 2 / 3);
    QStringList lines;
    for (int i = 0; i < lineCount; ++i) {
        QString line = QStringLiteral("host-%1.example").arg(pick(random));
        // Every third line is in capitals, so some repeats differ from each other in letter case
        // alone.
        if (i % 3 == 0)
            line = line.toUpper();
        lines << line;
    }
    for (int round = 0; round < 3; ++round) {
        UrlItemList list;
        gui::UrlListModel model(list);
        // A new window is filled for each round, because removing duplicates changes the lines and
        // a second pass over them would find nothing to do.
        gui::UrlVariationsWindow window(model, settings, boxes);
        window.domainList()->setLines(lines);
        window.show();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        window.domainList()->removeDuplicates();
        // Events run inside the timed part, so that updates the removal has posted are counted
        // with it.
        QApplication::processEvents();
        std::printf("Remove Duplicates of %lld lines: %lld ms, %zu left\n",
            static_cast<long long>(lines.size()), static_cast<long long>(timer.elapsed()),
            window.domainList()->lines().size());
    }
    return 0;
}
