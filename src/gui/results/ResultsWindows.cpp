/*
 * Opens results windows up to a limit and counts the results it turns away. The open count rises
 * in show() and falls when a window is destroyed, so it follows the windows' real lifetimes.
 * Refusals share one notice.
 */
#include "gui/results/ResultsWindows.h"

#include "gui/results/ResultsWindow.h"

#include <QMessageBox>

namespace pollinet::gui {

ResultsWindows::ResultsWindows(QWidget* owner, int limit)
    : QObject(owner)
    , owner_(owner)
    , limit_(limit)
{
}

ResultsWindows::~ResultsWindows()
{
    // A living owner deletes the notice as its child; otherwise it is deleted here. A notice
    // already closed reads as null.
    if (notice_ && !owner_)
        delete notice_;
}

ResultsWindow* ResultsWindows::show(
    const QString& url, const QString& proxyText, const QString& text)
{
    if (openCount_ >= limit_) {
        noteRefused();
        return nullptr;
    }
    auto* window = new ResultsWindow(url, proxyText, text, owner_);
    ++openCount_;
    // With this as context, the connection ends with this object, so windows that outlive it do
    // not touch its counters.
    connect(window, &QObject::destroyed, this, [this] {
        --openCount_;
        if (openCount_ < limit_)
            refusedCount_ = 0; // a later refusal starts a new count
    });
    window->show();
    return window;
}

void ResultsWindows::noteRefused()
{
    ++refusedCount_;
    // Closing the notice deletes it and clears the pointer, so the next refusal makes a new one
    // with the count carried on.
    if (!notice_) {
        notice_ = new QMessageBox(
            QMessageBox::Warning, QStringLiteral("Results"), QString(), QMessageBox::Ok, owner_);
        notice_->setWindowModality(Qt::NonModal);
        notice_->setAttribute(Qt::WA_DeleteOnClose);
    }
    notice_->setText(
        QStringLiteral("%1 results windows are open, the most there can be at once.").arg(limit_));
    notice_->setInformativeText(
        QStringLiteral("%1 result(s) of the run were not shown. Close results windows to see "
                       "further results, or save results to a directory or a file.")
            .arg(refusedCount_));
    notice_->show();
}

} // namespace pollinet::gui
