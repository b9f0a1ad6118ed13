#pragma once

#include "core/engine/ItemReport.h"
#include "core/runreport/ResultSpool.h"
#include "core/runreport/RunRecordTable.h"
#include "core/runreport/RunSummary.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <optional>

class QTimer;

namespace pollinet::gui {

// How a run ended, as its summary says it.
enum class RunEnd { Finished, Stopped, Failed };

// The last run's records, results and summary, kept by the window beside its item list (never in
// it): what the Run Report window shows. Filled on the window's thread as each item ends; those
// who show it hear of new records at most once a batch.
class RunReport : public QObject {
    Q_OBJECT
public:
    // A table view repaints all its visible rows whenever its row count changes, so rows come
    // ten times a second rather than every frame: at every frame that painting cost the window's
    // run a fifth of its rate.
    static constexpr int BatchMs = 100;

    // spoolFolder: where the results are spooled (an unnamed file); none kept when empty.
    explicit RunReport(QString spoolFolder, QObject* parent = nullptr);

    // A run has been started over these items: the last run's records go.
    void begin(UrlItemSnapshot items);
    // The run's first request is about to go: the clock of its records starts.
    void markStarted();
    void add(const ItemReport& report);
    void finish(std::uint32_t elapsedMs, RunEnd end);

    const RunRecordTable& records() const { return records_; }
    // The result of the record at this row, when it was kept.
    std::optional<std::string> result(size_t row) const { return results_.at(row); }
    // The summary of the last run once it has ended; nothing before.
    const std::optional<RunSummary>& summary() const { return summary_; }
    RunEnd end() const { return end_; }

signals:
    // A new run: every record is gone.
    void began();
    // Records were added since the last time this was said (at most once a batch, BatchMs).
    void recordsAdded();
    // The run has ended and its summary is ready.
    void finished();

private:
    QString spoolFolder_;
    RunRecordTable records_;
    ResultSpool results_;
    std::optional<RunSummary> summary_;
    RunEnd end_ = RunEnd::Finished;
    QElapsedTimer clock_;
    QTimer* batch_;
};

} // namespace pollinet::gui
