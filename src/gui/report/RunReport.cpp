#include "gui/report/RunReport.h"

#include <QTimer>

namespace pollinet::gui {

RunReport::RunReport(QString spoolFolder, QObject* parent)
    : QObject(parent)
    , spoolFolder_(std::move(spoolFolder))
    , batch_(new QTimer(this))
{
    batch_->setSingleShot(true);
    batch_->setInterval(BatchMs);
    connect(batch_, &QTimer::timeout, this, &RunReport::recordsAdded);
    clock_.start();
}

void RunReport::begin(UrlItemSnapshot items)
{
    batch_->stop();
    summary_.reset();
    records_ = RunRecordTable(std::move(items));
    results_ = ResultSpool(spoolFolder_.toStdString());
    clock_.start();
    emit began();
}

void RunReport::markStarted()
{
    clock_.start();
}

void RunReport::add(const ItemReport& report)
{
    records_.add(report, static_cast<std::uint32_t>(clock_.elapsed()));
    results_.add(report.result);
    if (!batch_->isActive())
        batch_->start();
}

void RunReport::finish(std::uint32_t elapsedMs, RunEnd end)
{
    batch_->stop();
    emit recordsAdded(); // the last ones at once, before the summary
    end_ = end;
    summary_ = summarizeRun(records_, elapsedMs, end == RunEnd::Stopped);
    emit finished();
}

} // namespace pollinet::gui
