#include "gui/report/RunSummaryView.h"

#include "gui/report/RunReport.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace pollinet::gui {

namespace {

QString count(std::int64_t value, const LocaleInfo& locale)
{
    return QString::fromStdString(formatCount(value, locale));
}

QString hostLines(const std::vector<HostFigures>& hosts, const auto& figures)
{
    QStringList lines;
    for (const HostFigures& host : hosts)
        lines << QString::fromStdString(host.host) + QStringLiteral(": ") + figures(host);
    return lines.join(QStringLiteral("; "));
}

QChartView* chartView(const QString& title, QWidget* parent)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 2, 2));
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(180);
    view->setAccessibleName(title + QStringLiteral(" chart"));
    return view;
}

void clearChart(QChart* chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

// Bars of these counts under these captions, on an empty chart.
void showBars(QChartView* view, const QStringList& captions, const QList<qreal>& counts,
    const QString& axisTitle)
{
    QChart* chart = view->chart();
    auto* set = new QBarSet(axisTitle);
    set->append(counts);
    auto* series = new QBarSeries;
    series->append(set);
    series->setBarWidth(0.9);
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(captions);
    categories->setTitleText(axisTitle);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto* values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%d"));
    values->setRange(0, std::max<qreal>(1, *std::max_element(counts.begin(), counts.end())));
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
}

} // namespace

RunSummaryView::RunSummaryView(const RunReport& report, const LocaleInfo& locale, QWidget* parent)
    : QWidget(parent)
    , report_(report)
    , locale_(locale)
{
    auto* column = new QVBoxLayout(this);
    auto label = [&](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(label);
        return label;
    };
    outcomeLabel_ = label("summaryOutcomeLabel");
    QFont bold = outcomeLabel_->font();
    bold.setBold(true);
    outcomeLabel_->setFont(bold);
    codesLabel_ = label("summaryCodesLabel");
    timesLabel_ = label("summaryTimesLabel");
    rateLabel_ = label("summaryRateLabel");
    bytesLabel_ = label("summaryBytesLabel");
    slowestLabel_ = label("summarySlowestLabel");
    failingLabel_ = label("summaryFailingLabel");

    auto* charts = new QGridLayout;
    codesChart_ = chartView(QStringLiteral("Codes"), this);
    codesChart_->setObjectName(QStringLiteral("codesChart"));
    timesChart_ = chartView(QStringLiteral("Times"), this);
    timesChart_->setObjectName(QStringLiteral("timesChart"));
    rateChart_ = chartView(QStringLiteral("Requests per second"), this);
    rateChart_->setObjectName(QStringLiteral("rateChart"));
    charts->addWidget(codesChart_, 0, 0);
    charts->addWidget(timesChart_, 0, 1);
    charts->addWidget(rateChart_, 1, 0, 1, 2);
    column->addLayout(charts, 1);

    connect(&report, &RunReport::began, this, &RunSummaryView::showSummary);
    connect(&report, &RunReport::finished, this, &RunSummaryView::showSummary);
    showSummary();
}

QStringList RunSummaryView::lines() const
{
    QStringList lines;
    for (QLabel* label : { outcomeLabel_, codesLabel_, timesLabel_, rateLabel_, bytesLabel_,
             slowestLabel_, failingLabel_ })
        if (!label->text().isEmpty())
            lines << label->text();
    return lines;
}

void RunSummaryView::showSummary()
{
    const std::optional<RunSummary>& summary = report_.summary();
    for (QLabel* label :
        { codesLabel_, timesLabel_, rateLabel_, bytesLabel_, slowestLabel_, failingLabel_ })
        label->clear();
    for (QChartView* view : { codesChart_, timesChart_, rateChart_ })
        clearChart(view->chart());
    if (!summary) {
        outcomeLabel_->setText(report_.records().itemCount() > 0
                ? QStringLiteral("The run is going on.")
                : QStringLiteral("No run yet."));
        return;
    }
    const RunSummary& s = *summary;
    const QString how = report_.end() == RunEnd::Stopped ? QStringLiteral("stopped")
        : report_.end() == RunEnd::Failed                ? QStringLiteral("ended on an error")
                                                         : QStringLiteral("finished");
    outcomeLabel_->setText(QStringLiteral("The run %1: %2 items, %3 OK, %4 FAILED, %5 NEW")
                               .arg(how, count(s.items, locale_), count(s.ok, locale_),
                                   count(s.failed, locale_), count(s.notRequested, locale_)));
    QStringList codes;
    QStringList codeCaptions;
    QList<qreal> codeCounts;
    for (const auto& [code, number] : s.byCode) {
        const QString word = QString::fromStdString(codeWord(code));
        codes << word + QStringLiteral(": ") + count(number, locale_);
        codeCaptions << word;
        codeCounts << static_cast<qreal>(number);
    }
    codesLabel_->setText(QStringLiteral("Codes: ")
        + (codes.isEmpty() ? QStringLiteral("none requested") : codes.join(QStringLiteral(", "))));
    timesLabel_->setText(QStringLiteral("Time (ms): p50 %1, p90 %2, p99 %3, max %4")
                             .arg(s.p50Ms)
                             .arg(s.p90Ms)
                             .arg(s.p99Ms)
                             .arg(s.maxMs));
    rateLabel_->setText(
        QStringLiteral("Requests per second: %1 over %2 s")
            .arg(QString::number(s.requestsPerSecond, 'f', 1),
                QString::fromStdString(formatElapsedSeconds(
                    static_cast<std::uint32_t>(s.elapsedSeconds * 1000), locale_))));
    bytesLabel_->setText(QStringLiteral("Bytes: %1 received, %2 on the wire")
                             .arg(count(static_cast<std::int64_t>(s.bytes), locale_),
                                 count(static_cast<std::int64_t>(s.bytesOnWire), locale_)));
    if (!s.slowestHosts.empty())
        slowestLabel_->setText(QStringLiteral("Slowest hosts: ")
            + hostLines(s.slowestHosts, [&](const HostFigures& h) {
                  return QStringLiteral("mean %1 ms, max %2 ms").arg(h.meanMs).arg(h.maxMs);
              }));
    if (!s.failingHosts.empty())
        failingLabel_->setText(QStringLiteral("Hosts with the most failures: ")
            + hostLines(s.failingHosts, [&](const HostFigures& h) {
                  return QStringLiteral("%1 of %2 failed")
                      .arg(count(h.failed, locale_), count(h.requests, locale_));
              }));

    if (!codeCounts.isEmpty())
        showBars(codesChart_, codeCaptions, codeCounts, QStringLiteral("Code"));
    QStringList buckets;
    QList<qreal> bucketCounts;
    for (size_t i = 0; i < s.timeHistogram.size(); ++i) {
        buckets << QString::number(static_cast<qulonglong>(i) * s.bucketMs);
        bucketCounts << static_cast<qreal>(s.timeHistogram[i]);
    }
    if (s.requested() > 0) {
        showBars(timesChart_, buckets, bucketCounts, QString());
        // The bars are too narrow for captions: a scale of milliseconds runs under them instead.
        QChart* chart = timesChart_->chart();
        for (QAbstractAxis* axis : chart->axes(Qt::Horizontal)) {
            axis->setLabelsVisible(false);
            axis->setGridLineVisible(false);
        }
        auto* scale = new QValueAxis;
        scale->setTitleText(QStringLiteral("Time (ms)"));
        scale->setLabelFormat(QStringLiteral("%d"));
        scale->setRange(0, static_cast<qreal>(s.bucketMs) * RunSummary::HistogramBuckets);
        scale->setTickCount(5);
        chart->addAxis(scale, Qt::AlignBottom);
    }
    if (!s.requestsEachSecond.empty()) {
        QChart* chart = rateChart_->chart();
        auto* series = new QLineSeries;
        qreal highest = 1;
        for (size_t second = 0; second < s.requestsEachSecond.size(); ++second) {
            series->append(
                static_cast<qreal>(second), static_cast<qreal>(s.requestsEachSecond[second]));
            highest = std::max(highest, static_cast<qreal>(s.requestsEachSecond[second]));
        }
        chart->addSeries(series);
        auto* seconds = new QValueAxis;
        seconds->setTitleText(QStringLiteral("Second of the run"));
        seconds->setLabelFormat(QStringLiteral("%d"));
        const qreal last = std::max<qreal>(1, static_cast<qreal>(s.requestsEachSecond.size() - 1));
        seconds->setRange(0, last);
        // Whole seconds only, about six of them named at most.
        seconds->setTickType(QValueAxis::TicksDynamic);
        seconds->setTickAnchor(0);
        seconds->setTickInterval(std::max<qreal>(1, std::ceil(last / 6)));
        chart->addAxis(seconds, Qt::AlignBottom);
        series->attachAxis(seconds);
        auto* rate = new QValueAxis;
        rate->setLabelFormat(QStringLiteral("%d"));
        rate->setRange(0, highest);
        chart->addAxis(rate, Qt::AlignLeft);
        series->attachAxis(rate);
    }
}

} // namespace pollinet::gui
