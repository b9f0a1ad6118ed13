#pragma once

#include "core/common/LocaleInfo.h"
#include "core/runreport/RecentRate.h"

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace pollinet {
struct RunCounters;
}

namespace pollinet::gui {

// Beside the status text while a run goes: a bar of the items done of the total, the requests
// per second over the last seconds and the time left at that rate. Hidden when idle.
class RunProgress : public QWidget {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 250;

    explicit RunProgress(const LocaleInfo& locale, QWidget* parent = nullptr);

    // A run has begun; its counters outlive it.
    void start(const RunCounters& counters);
    void stop();

    QString rateText() const;

private:
    void update();

    const LocaleInfo& locale_;
    const RunCounters* counters_ = nullptr;
    QProgressBar* bar_;
    QLabel* rateLabel_;
    QTimer* timer_;
    QElapsedTimer clock_;
    RecentRate rate_;
};

} // namespace pollinet::gui
