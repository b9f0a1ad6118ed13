#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

namespace pollinet::gui {

class ResultsWindow;

// The open results windows of the program, at most limit() at once. Each window takes about 2 MB
// and 25 ms to open, so a long run with the window action would otherwise exhaust memory and stall
// the desktop. A result that finds the limit reached is not shown; one notice, updated as more
// come, says how many were not shown, until windows are closed again.
class ResultsWindows : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultLimit = 200;

    // Windows and the notice are top-level windows owned by owner (closed with it) when given;
    // the list itself goes with owner too.
    explicit ResultsWindows(QWidget* owner = nullptr, int limit = DefaultLimit);
    ~ResultsWindows() override;

    // A new window showing the response, or nullptr when the limit is reached.
    ResultsWindow* show(const QString& url, const QString& proxyText, const QString& text);

    int openCount() const { return openCount_; }
    int limit() const { return limit_; }
    // Results not shown since the limit was last reached.
    int refusedCount() const { return refusedCount_; }
    // The notice about results not shown; nullptr until one was refused.
    QMessageBox* notice() const { return notice_; }

private:
    void noteRefused();

    QPointer<QWidget> owner_;
    int limit_;
    int openCount_ = 0;
    int refusedCount_ = 0;
    QPointer<QMessageBox> notice_;
};

} // namespace pollinet::gui
