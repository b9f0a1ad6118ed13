// A results window for a 10 MB response: the time to open it and show its first page highlighted,
// then the time to highlight the whole text, and the memory taken.
#include "GuiBenchSupport.h"

#include "gui/editors/TextEditor.h"
#include "gui/results/ResultsWindow.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const qsizetype size = argc > 1 ? std::atoll(argv[1]) : 10 * 1024 * 1024;
    // "oneline": the page minified to a single line, as many servers send it.
    const bool oneLine = argc > 2 && QString::fromLatin1(argv[2]) == QLatin1String("oneline");
    QString page = htmlPage(size);
    if (oneLine)
        page.replace(QLatin1Char('\n'), QLatin1Char(' '));
    long before = processMemoryKb("VmRSS");

    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        auto* window
            = new pollinet::gui::ResultsWindow(QStringLiteral("https://www.pollinet.example/big"),
                QStringLiteral("Proxy: None"), page);
        window->show();
        window->repaint(); // the first page is styled and drawn
        QApplication::processEvents();
        qint64 shownMs = timer.elapsed();
        timer.restart();
        auto* editor = window->editor();
        editor->SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
        qint64 styledMs = timer.elapsed();
        std::printf("%.1f MB, %d lines: open and show %lld ms, highlight all %lld ms, "
                    "resident +%.0f MB\n",
            page.size() / 1048576.0, editor->lines(), static_cast<long long>(shownMs),
            static_cast<long long>(styledMs), (processMemoryKb("VmRSS") - before) / 1024.0);
        window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return 0;
}
