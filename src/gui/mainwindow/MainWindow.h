#pragma once

#include "gui/mainwindow/MainWindowSetup.h"
#include "gui/widgets/SettingsBinder.h"

#include "core/engine/LiveSwitches.h"
#include "core/engine/RunController.h"
#include "core/engine/RunOptions.h"
#include "core/settings/RememberedLists.h"
#include "core/settings/SettingsStore.h"
#include "core/urllist/UrlItemList.h"

#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>
#include <utility>

class QAction;
class QMimeData;
class QLabel;
class QPushButton;
class QTabWidget;

namespace pollinet::gui {

class EditorTab;
class ResultsWindows;
class RunProgress;
class RunReportWindow;
class RunHost;
class RunOptionsPanel;
class SettingsMenu;
class UrlListTab;

// The program's one main window: the menus, the tabs (the URL list, the proxy, cookie and header
// editors, the error log), the run options, START/STOP across the width and the status bar.
// Every option is stored the moment it changes; closing ends a run still going and saves the
// remembered URL list.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 843;
    static constexpr int ClientHeight = 594;

    // Runs the start-up steps: caption, settings, every stored option into its control, the
    // remembered lists, the hints.
    explicit MainWindow(MainWindowSetup setup, QWidget* parent = nullptr);
    ~MainWindow() override;

    const UrlItemList& urlList() const { return items_; }
    QString statusText() const;
    bool isRunning() const { return running_; }
    // What START runs with: the stored options (core/runsettings), the agent as its box shows it,
    // the header and cookie lines.
    RunOptions startOptions() const;

signals:
    void statusTextChanged(const QString& text);

public slots:
    // START, or STOP while a run is going.
    void startOrStop();
    // Continue: a run over the items still NEW, the others keeping their statuses.
    void continueRun();
    // The "Run Report" window, made at its first opening and shown again after.
    void showRunReport();
    void openMultiThreadingDialog();
    void resetToDefaults();
    void showOnlineHelp();
    void showFeedbackDialog();
    void showAboutBox();
    // The Add/Edit dialog, modal: add mode without an item, else edit mode for the item with this
    // id (nothing happens when it is no longer in the list).
    void openItemDialog(std::optional<ItemId> edited);
    // A new "Add URL Variations" window, not modal; any number may be open.
    void openUrlVariations();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Files dropped on the window act by the tab shown: the URL list appends each, an editor
    // takes the last one, the error log takes none.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildTabs();
    void rememberEveryChange(EditorTab& tab, const RememberedList& list);
    bool acceptsDroppedFiles(const QMimeData* data) const;
    QWidget* buildCentralWidget();
    void applyStoredSettings();
    void loadRememberedEditor(const RememberedList& list, EditorTab& tab);
    void loadRememberedUrlList();
    void saveRememberedList(const RememberedList& list);
    // The editors whose lists can be remembered, with their lists, in the order start-up loads
    // them.
    std::array<std::pair<const RememberedList*, EditorTab*>, 3> rememberedEditors() const;
    void setStatusText(const QString& text);
    void setRunning(bool running);
    // START's checks, then the run over the items of this scope.
    void startRun(RunScope scope);
    void returnToIdle();
    std::string rememberedUrlListFile() const;

    MainWindowSetup setup_;
    std::optional<SettingsStore> settings_;
    std::optional<SettingsBinder> binder_;
    std::optional<RememberedEditorLists> editorLists_;
    LiveSwitches switches_;
    UrlItemList items_;
    char listSeparator_ = ',';
    bool running_ = false;
    bool placed_ = false;

    SettingsMenu* settingsMenu_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    UrlListTab* urlListTab_ = nullptr;
    EditorTab* proxyTab_ = nullptr;
    EditorTab* cookieTab_ = nullptr;
    EditorTab* headersTab_ = nullptr;
    EditorTab* logTab_ = nullptr;
    RunOptionsPanel* optionsPanel_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    RunProgress* progress_ = nullptr;
    QAction* continueAction_ = nullptr;
    RunReportWindow* reportWindow_ = nullptr;
    ResultsWindows* results_ = nullptr;
    // Last, so that it goes first: a run must end before the parts it reaches.
    std::unique_ptr<RunHost> runHost_;
};

} // namespace pollinet::gui
