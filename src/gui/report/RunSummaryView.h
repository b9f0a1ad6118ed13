#pragma once

#include "core/common/LocaleInfo.h"

#include <QWidget>

class QLabel;

class QChartView;

namespace pollinet::gui {

class RunReport;

// The Run Report's "Summary" tab: what the last run came to, in words (each figure a label named
// by its text) and in three charts: the codes as bars, the times as a histogram, the items ended
// each second as a line. Made anew when a run ends.
class RunSummaryView : public QWidget {
    Q_OBJECT
public:
    RunSummaryView(const RunReport& report, const LocaleInfo& locale, QWidget* parent = nullptr);

    // The texts shown, from the first line down (for tests and assistive technology alike).
    QStringList lines() const;

private:
    void showSummary();

    const RunReport& report_;
    const LocaleInfo& locale_;
    QLabel* outcomeLabel_;
    QLabel* codesLabel_;
    QLabel* timesLabel_;
    QLabel* rateLabel_;
    QLabel* bytesLabel_;
    QLabel* slowestLabel_;
    QLabel* failingLabel_;
    QChartView* codesChart_;
    QChartView* timesChart_;
    QChartView* rateChart_;
};

} // namespace pollinet::gui
