#include "gui/report/RunReportWindow.h"

#include "gui/desktop/GeneralErrorBox.h"
#include "gui/desktop/MessageBoxes.h"
#include "gui/desktop/WindowPlacement.h"
#include "gui/report/RunReport.h"
#include "gui/report/RunReportFilter.h"
#include "gui/report/RunReportModel.h"
#include "gui/report/RunSummaryView.h"

#include "core/common/FileContent.h"
#include "core/engine/ProxySelection.h"
#include "core/runreport/RecordExport.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace pollinet::gui {

namespace {

const QString CsvFilter = QStringLiteral("CSV File (*.csv)");
const QString JsonLinesFilter = QStringLiteral("JSON Lines File (*.jsonl)");

std::optional<ExportTarget> askForExportTarget(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Export"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({ CsvFilter, JsonLinesFilter });
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(
            filter == JsonLinesFilter ? QStringLiteral("jsonl") : QStringLiteral("csv"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ExportTarget { dialog.selectedFiles().first(),
        dialog.selectedNameFilter() == JsonLinesFilter ? ExportTarget::Form::JsonLines
                                                       : ExportTarget::Form::Csv };
}

// Widths that fit typical contents, so that no column is measured over a million rows.
constexpr int ColumnWidths[] = { 60, 280, 60, 50, 80, 80, 150, 220, 75, 160, 300 };

} // namespace

RunReportWindow::RunReportWindow(
    RunReport& report, const LocaleInfo& locale, MessageBoxes& boxes, QWidget* parent)
    : QMainWindow(parent)
    , report_(report)
    , locale_(locale)
    , boxes_(boxes)
    , model_(new RunReportModel(report, locale, this))
    , filter_(new RunReportFilter(*model_, this))
    , tabs_(new QTabWidget(this))
    , chooseTarget_(askForExportTarget)
{
    setObjectName(QStringLiteral("runReportWindow"));
    setWindowTitle(QStringLiteral("Run Report"));
    tabs_->setObjectName(QStringLiteral("runReportTabs"));
    tabs_->addTab(buildItemsTab(), QStringLiteral("Items"));
    summary_ = new RunSummaryView(report, locale, tabs_);
    summary_->setObjectName(QStringLiteral("summaryView"));
    tabs_->addTab(summary_, QStringLiteral("Summary"));
    tabs_->setContentsMargins(4, 4, 4, 4);
    setCentralWidget(tabs_);
    resize(980, 620);
}

QWidget* RunReportWindow::buildItemsTab()
{
    auto* page = new QWidget(tabs_);
    auto* showLabel = new QLabel(QStringLiteral("Show:"), page);
    showCombo_ = new QComboBox(page);
    showCombo_->setObjectName(QStringLiteral("showCombo"));
    showCombo_->addItems({ QStringLiteral("All"), QStringLiteral("2xx"), QStringLiteral("3xx"),
        QStringLiteral("4xx"), QStringLiteral("5xx"), QStringLiteral("Failed") });
    showLabel->setBuddy(showCombo_);
    auto* filterLabel = new QLabel(QStringLiteral("Filter:"), page);
    filterEdit_ = new QLineEdit(page);
    filterEdit_->setObjectName(QStringLiteral("filterEdit"));
    filterEdit_->setPlaceholderText(QStringLiteral("URL, host or error"));
    filterEdit_->setClearButtonEnabled(true);
    filterLabel->setBuddy(filterEdit_);
    exportButton_ = new QPushButton(QStringLiteral("Export..."), page);
    exportButton_->setObjectName(QStringLiteral("exportButton"));

    table_ = new QTableView(page);
    table_->setObjectName(QStringLiteral("reportTable"));
    table_->setModel(filter_);
    table_->setSortingEnabled(true);
    filter_->sort(-1); // the order the items ended in, until a column is chosen
    table_->horizontalHeader()->setSortIndicatorShown(false);
    connect(table_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
        [this] { table_->horizontalHeader()->setSortIndicatorShown(true); });
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (int column = 0; column < RunReportModel::ColumnCount; ++column)
        table_->setColumnWidth(column, ColumnWidths[column]);
    table_->horizontalHeader()->setStretchLastSection(true);

    connect(showCombo_, &QComboBox::currentIndexChanged, this,
        [this](int index) { filter_->setShown(static_cast<RunReportFilter::Shown>(index)); });
    connect(filterEdit_, &QLineEdit::textChanged, filter_, &RunReportFilter::setFilterText);
    connect(exportButton_, &QPushButton::clicked, this, &RunReportWindow::exportShownRows);
    connect(table_, &QTableView::activated, this, &RunReportWindow::openResult);

    auto* bar = new QHBoxLayout;
    bar->addWidget(showLabel);
    bar->addWidget(showCombo_);
    bar->addSpacing(12);
    bar->addWidget(filterLabel);
    bar->addWidget(filterEdit_, 1);
    bar->addWidget(exportButton_);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(4, 4, 4, 4);
    column->addLayout(bar);
    column->addWidget(table_, 1);
    setTabOrder(showCombo_, filterEdit_);
    setTabOrder(filterEdit_, exportButton_);
    setTabOrder(exportButton_, table_);
    return page;
}

void RunReportWindow::exportShownRows()
{
    runHandler(this, boxes_, [this] {
        std::optional<ExportTarget> target = chooseTarget_(this);
        if (!target)
            return;
        std::vector<size_t> rows;
        rows.reserve(static_cast<size_t>(filter_->rowCount()));
        for (int row = 0; row < filter_->rowCount(); ++row)
            rows.push_back(static_cast<size_t>(filter_->sourceRow(row)));
        const RunRecordTable& records = report_.records();
        writeFileBytes(QFile::encodeName(target->fileName).toStdString(),
            target->form == ExportTarget::Form::JsonLines
                ? recordsAsJsonLines(records, rows)
                : recordsAsCsv(records, rows, locale_.listSeparator()));
    });
}

void RunReportWindow::openResult(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const int row = filter_->sourceRow(index.row());
    const RunRecordTable& records = report_.records();
    const RunRecord& record = model_->record(row);
    std::optional<std::string> text = report_.result(static_cast<size_t>(row));
    if (!text) {
        boxes_.show(this, MessageBoxes::Icon::Information, QStringLiteral("Run Report"),
            QStringLiteral("The result of this item was not kept."));
        return;
    }
    emit resultRequested(QString::fromUtf8(records.url(record)),
        QString::fromStdString(proxyLabel(records.proxy(record))), QString::fromStdString(*text));
}

void RunReportWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    centreOnScreen(*this);
}

} // namespace pollinet::gui
