#include "gui/mainwindow/RunProgress.h"

#include "core/engine/RunCounters.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace pollinet::gui {

RunProgress::RunProgress(const LocaleInfo& locale, QWidget* parent)
    : QWidget(parent)
    , locale_(locale)
    , bar_(new QProgressBar(this))
    , rateLabel_(new QLabel(this))
    , timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("runProgress"));
    bar_->setObjectName(QStringLiteral("runProgressBar"));
    bar_->setTextVisible(true);
    bar_->setMinimumWidth(160);
    bar_->setAccessibleDescription(QStringLiteral("Items done"));
    rateLabel_->setObjectName(QStringLiteral("runRateLabel"));
    // Named by the figures it shows, as the status text is.
    rateLabel_->setAccessibleDescription(QStringLiteral("Rate and time left"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(bar_);
    row->addWidget(rateLabel_);
    timer_->setInterval(IntervalMs);
    connect(timer_, &QTimer::timeout, this, &RunProgress::update);
    hide();
}

void RunProgress::start(const RunCounters& counters)
{
    counters_ = &counters;
    rate_ = RecentRate();
    clock_.start();
    update();
    show();
    timer_->start();
}

void RunProgress::stop()
{
    timer_->stop();
    counters_ = nullptr;
    hide();
}

QString RunProgress::rateText() const
{
    return rateLabel_->text();
}

void RunProgress::update()
{
    if (!counters_)
        return;
    const std::int64_t total = counters_->totalCount;
    const std::int64_t done = counters_->finishedCount + counters_->errorCount;
    rate_.sample(static_cast<std::uint32_t>(clock_.elapsed()), done);
    // A bar counts in int: a longer run is shown in proportion.
    const std::int64_t scale
        = std::max<std::int64_t>(1, total / std::numeric_limits<int>::max() + 1);
    bar_->setRange(0, static_cast<int>(std::max<std::int64_t>(total, 1) / scale));
    bar_->setValue(static_cast<int>(std::min(done, total) / scale));
    bar_->setFormat(
        QString::fromStdString(formatCount(done, locale_) + " / " + formatCount(total, locale_)));
    rateLabel_->setText(QStringLiteral("%1 requests/s, %2 left")
                            .arg(QString::number(rate_.perSecond(), 'f', 1),
                                QString::fromStdString(timeLeftText(rate_.secondsLeft(total)))));
}

} // namespace pollinet::gui
