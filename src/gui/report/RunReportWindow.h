#pragma once

#include "core/common/LocaleInfo.h"

#include <QMainWindow>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace pollinet::gui {

class MessageBoxes;
class RunReport;
class RunReportFilter;
class RunReportModel;
class RunSummaryView;

// Where and how "Export..." writes: a file name and the form its filter chose.
struct ExportTarget {
    enum class Form { Csv, JsonLines };
    QString fileName;
    Form form = Form::Csv;
};
// Asks the user; nothing when cancelled.
using ExportTargetChooser = std::function<std::optional<ExportTarget>(QWidget* parent)>;

// The "Run Report" window: the last run's items in a table of their own ("Items": sortable by
// every column, "Show:" by code class or failure, "Filter:" by text, "Export..." of the rows
// shown, a double click opening an item's result) and what the run came to ("Summary"). One per
// main window, not modal; it fills while the run goes on. A window of its own to assistive
// technology too (a frame, not a pane).
class RunReportWindow : public QMainWindow {
    Q_OBJECT
public:
    RunReportWindow(RunReport& report, const LocaleInfo& locale, MessageBoxes& boxes,
        QWidget* parent = nullptr);

    // Tests replace the save dialog.
    void setExportTargetChooser(ExportTargetChooser chooser) { chooseTarget_ = std::move(chooser); }

    QTableView* itemsTable() const { return table_; }
    RunSummaryView* summaryView() const { return summary_; }

signals:
    // The item's result is to be shown: its URL, proxy line and text.
    void resultRequested(const QString& url, const QString& proxyLine, const QString& text);

public slots:
    // Writes the rows shown, in their order, as the chosen form.
    void exportShownRows();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void openResult(const QModelIndex& index);
    QWidget* buildItemsTab();

    RunReport& report_;
    const LocaleInfo& locale_;
    MessageBoxes& boxes_;
    RunReportModel* model_;
    RunReportFilter* filter_;
    QTabWidget* tabs_;
    QComboBox* showCombo_ = nullptr;
    QLineEdit* filterEdit_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QTableView* table_ = nullptr;
    RunSummaryView* summary_;
    ExportTargetChooser chooseTarget_;
    bool placed_ = false;
};

} // namespace pollinet::gui
