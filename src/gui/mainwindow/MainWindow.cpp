#include "gui/mainwindow/MainWindow.h"

#include "gui/desktop/GeneralErrorBox.h"
#include "gui/desktop/MessageBoxes.h"
#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/FeedbackDialog.h"
#include "gui/dialogs/ItemDialog.h"
#include "gui/dialogs/MultiThreadingDialog.h"
#include "gui/dialogs/UrlVariationsWindow.h"
#include "gui/editors/EditorTab.h"
#include "gui/editors/ErrorLogBar.h"
#include "gui/editors/KeyValueBar.h"
#include "gui/editors/ProxyBar.h"
#include "gui/editors/ProxyLineLexer.h"
#include "gui/editors/TextEditor.h"
#include "gui/list/UrlListModel.h"
#include "gui/list/UrlListTab.h"
#include "gui/mainwindow/OutputActionRow.h"
#include "gui/mainwindow/RunHost.h"
#include "gui/mainwindow/RunOptionsPanel.h"
#include "gui/mainwindow/RunProgress.h"
#include "gui/mainwindow/SettingsMenu.h"
#include "gui/report/RunReportWindow.h"
#include "gui/results/ResultsWindows.h"
#include "gui/widgets/IconLibrary.h"
#include "gui/widgets/WindowFonts.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/engine/RunController.h"
#include "core/response/ResultOutput.h"
#include "core/runsettings/RunSettings.h"
#include "core/runsettings/SettingKeys.h"
#include "core/urllist/UrlListCsv.h"

#include <Qsci/qscilexerproperties.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace pollinet::gui {

namespace {

constexpr int StartButtonHeight = 44;

} // namespace

MainWindow::MainWindow(MainWindowSetup setup, QWidget* parent)
    : QMainWindow(parent)
    , setup_(std::move(setup))
{
    setObjectName(QStringLiteral("mainWindow"));
    // Whatever the window asks the desktop to open, the user hears when it cannot be opened.
    setup_.desktop = setup_.desktop.reportingFailures(*setup_.boxes, this);
    setWindowTitle(setup_.identity.title);
    setWindowIcon(QIcon(IconLibrary::applicationIconPath()));
    settings_.emplace(SettingsStore::open(setup_.settingsFolder));
    binder_.emplace(*settings_, *setup_.boxes, this);
    editorLists_.emplace(setup_.settingsFolder, ListProtection(setup_.listKeyFile));
    listSeparator_ = setup_.locale.listSeparator();

    results_ = new ResultsWindows(this);
    buildMenus();
    buildTabs();
    setCentralWidget(buildCentralWidget());
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("statusText"));
    // Named by the message it shows, so that assistive technology tells each new one.
    statusLabel_->setAccessibleDescription(QStringLiteral("Status"));
    statusBar()->addWidget(statusLabel_, 1);
    progress_ = new RunProgress(setup_.locale, this);
    statusBar()->addPermanentWidget(progress_);

    runHost_ = std::make_unique<RunHost>(
        RunHost::WindowParts {
            .window = this,
            .urlList = *urlListTab_,
            .proxies = *proxyTab_,
            .log = *logTab_,
            .action = *optionsPanel_->actionRow(),
            .results = *results_,
            .boxes = *setup_.boxes,
            .switches = switches_,
        },
        *setup_.transport, setup_.locale, setup_.workers);
    connect(runHost_.get(), &RunHost::statusTextChanged, this, &MainWindow::setStatusText);
    connect(runHost_.get(), &RunHost::runEnded, this, &MainWindow::returnToIdle);
    connect(runHost_.get(), &RunHost::runGoing, this,
        [this] { progress_->start(runHost_->counters()); });

    applyStoredSettings();
    optionsPanel_->setHints();
    setAcceptDrops(true);

    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
}

MainWindow::~MainWindow()
{
    // The report window goes before the report it shows; the run ends next; then the controls
    // go while the list they show is still there (a URL being edited in place is stored as its
    // editor closes).
    delete reportWindow_;
    runHost_.reset();
    delete centralWidget();
}

void MainWindow::buildMenus()
{
    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    // The URL list's commands; the tab exists by the time they are chosen.
    QAction* clearAction = fileMenu->addAction(IconLibrary::icon(QStringLiteral("page_white")),
        QStringLiteral("Clear"), this, [this] { urlListTab_->deleteAll(); });
    clearAction->setObjectName(QStringLiteral("clearAction"));
    QAction* loadAction = fileMenu->addAction(IconLibrary::icon(QStringLiteral("folder48")),
        QStringLiteral("Load..."), this, [this] { urlListTab_->load(); });
    loadAction->setObjectName(QStringLiteral("loadAction"));
    loadAction->setShortcut(QKeySequence::Open);
    QAction* saveAction = fileMenu->addAction(IconLibrary::icon(QStringLiteral("save48")),
        QStringLiteral("Save..."), this, [this] { urlListTab_->save(); });
    saveAction->setObjectName(QStringLiteral("saveAction"));
    saveAction->setShortcut(QKeySequence::Save);
    fileMenu->addSeparator();
    continueAction_
        = fileMenu->addAction(QStringLiteral("Continue"), this, &MainWindow::continueRun);
    continueAction_->setObjectName(QStringLiteral("continueAction"));
    continueAction_->setShortcut(QKeySequence(Qt::Key_F6));
    fileMenu->addSeparator();
    QAction* exitAction = fileMenu->addAction(
        IconLibrary::icon(QStringLiteral("exit")), QStringLiteral("Exit"), this, &QWidget::close);
    exitAction->setObjectName(QStringLiteral("exitAction"));
    exitAction->setShortcut(QKeySequence::Quit);

    QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    QAction* reportAction
        = viewMenu->addAction(QStringLiteral("Run Report"), this, &MainWindow::showRunReport);
    reportAction->setObjectName(QStringLiteral("runReportAction"));
    reportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));

    // START and STOP from the keyboard, wherever the focus is.
    auto* startShortcut = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(startShortcut, &QShortcut::activated, this, [this] {
        if (!running_)
            startOrStop();
    });
    auto* stopShortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5), this);
    connect(stopShortcut, &QShortcut::activated, this, [this] {
        if (running_)
            startOrStop();
    });

    settingsMenu_ = new SettingsMenu(*binder_, switches_, this);
    menuBar()->addMenu(settingsMenu_);
    connect(settingsMenu_, &SettingsMenu::backEndChosen, this, [this](BackEnd backEnd) {
        optionsPanel_->setResponseTimeoutShown(backEnd == BackEnd::OpenSslV1);
    });
    connect(settingsMenu_, &SettingsMenu::multiThreadingRequested, this,
        &MainWindow::openMultiThreadingDialog);
    connect(
        settingsMenu_, &SettingsMenu::rememberSwitchedOn, this, &MainWindow::saveRememberedList);
    connect(settingsMenu_, &SettingsMenu::resetRequested, this, &MainWindow::resetToDefaults);

    QMenu* helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    QAction* helpAction = helpMenu->addAction(IconLibrary::icon(QStringLiteral("help")),
        QStringLiteral("Online Help"), this, &MainWindow::showOnlineHelp);
    helpAction->setObjectName(QStringLiteral("onlineHelpAction"));
    helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    helpMenu->addSeparator();
    helpMenu
        ->addAction(IconLibrary::icon(QStringLiteral("feedback")),
            QStringLiteral("Send Feedback..."), this, &MainWindow::showFeedbackDialog)
        ->setObjectName(QStringLiteral("feedbackAction"));
    helpMenu
        ->addAction(IconLibrary::icon(QStringLiteral("about")), QStringLiteral("About..."), this,
            &MainWindow::showAboutBox)
        ->setObjectName(QStringLiteral("aboutAction"));
}

void MainWindow::buildTabs()
{
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    urlListTab_ = new UrlListTab(items_,
        UrlListTab::Services {
            .boxes = *setup_.boxes, .desktop = setup_.desktop, .listSeparator = listSeparator_ },
        tabs_);
    connect(urlListTab_, &UrlListTab::addRequested, this, [this] { openItemDialog(std::nullopt); });
    connect(urlListTab_, &UrlListTab::editRequested, this,
        [this](ItemId item) { openItemDialog(item); });
    connect(urlListTab_, &UrlListTab::variationsRequested, this, &MainWindow::openUrlVariations);

    proxyTab_ = new EditorTab(QStringLiteral("proxyEditor"), QStringLiteral("Proxy list"),
        EditorTab::Mode::Editable, tabs_);
    proxyTab_->setBar(new ProxyBar(*proxyTab_, *setup_.boxes));
    proxyTab_->editor()->useLexer(new ProxyLineLexer);
    cookieTab_ = new EditorTab(QStringLiteral("cookieEditor"), QStringLiteral("Cookie list"),
        EditorTab::Mode::Editable, tabs_);
    cookieTab_->setBar(new KeyValueBar(KeyValueBar::Kind::Cookie, *cookieTab_, *setup_.boxes));
    cookieTab_->editor()->useLexer(new QsciLexerProperties);
    headersTab_ = new EditorTab(QStringLiteral("headerEditor"), QStringLiteral("Custom headers"),
        EditorTab::Mode::Editable, tabs_);
    headersTab_->setBar(new KeyValueBar(KeyValueBar::Kind::Header, *headersTab_, *setup_.boxes));
    headersTab_->editor()->useLexer(new QsciLexerProperties);
    logTab_ = new EditorTab(
        QStringLiteral("logEditor"), QStringLiteral("Error log"), EditorTab::Mode::ReadOnly, tabs_);
    logTab_->setBar(new ErrorLogBar(*logTab_));
    logTab_->editor()->setLinkOpener([this](const QUrl& url) { setup_.desktop.openUrl(url); });
    for (auto [list, tab] : rememberedEditors())
        rememberEveryChange(*tab, *list);
    const std::tuple<QWidget*, const char*, const char*> pages[]
        = { { urlListTab_, "URL List", "world" }, { proxyTab_, "Proxy List", "server_go" },
              { cookieTab_, "Cookie List", "cookies" },
              { headersTab_, "Custom Headers", "server_edit" }, { logTab_, "Error Log", "error" } };
    for (auto [page, caption, icon] : pages)
        tabs_->addTab(page, IconLibrary::icon(QLatin1String(icon)), QLatin1String(caption));
    tabs_->setCurrentIndex(0);
}

// The switch is looked up at each change, so ticking or unticking it needs no reconnecting. The
// lambda keeps a reference to the list, so callers must pass one of the shared RememberedList
// objects, not a temporary.
void MainWindow::rememberEveryChange(EditorTab& tab, const RememberedList& list)
{
    connect(&tab, &EditorTab::textChanged, this, [this, &list] {
        if (settingsMenu_->rememberAction(list)->isChecked())
            saveRememberedList(list);
    });
}

QWidget* MainWindow::buildCentralWidget()
{
    auto* central = new QWidget(this);
    central->setFont(fontOfPixels(font(), DefaultTextPixels));
    // The tabs were created under the window before the central widget existed. Under central they
    // are deleted together with it in the destructor.
    tabs_->setParent(central);
    optionsPanel_ = new RunOptionsPanel(*binder_, *setup_.boxes, setup_.desktop, central);

    startButton_ = new QPushButton(central);
    startButton_->setObjectName(QStringLiteral("startButton"));
    startButton_->setFont(fontOfPixels(font(), StartButtonPixels, true));
    startButton_->setMinimumHeight(StartButtonHeight);
    // Set before setRunning, which renders the start pixmaps at the button's current icon size.
    startButton_->setIconSize(QSize(24, 24));
    setRunning(false);
    connect(startButton_, &QPushButton::clicked, this, &MainWindow::startOrStop);

    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    // The stretch of 1 gives the tabs the extra height when the window grows.
    column->addWidget(tabs_, 1);
    column->addWidget(optionsPanel_);
    column->addWidget(startButton_);

    // The two links lead the Tab key from the tabs to the panel's first output choice, and from
    // the panel's last control to the start button.
    setTabOrder(tabs_, optionsPanel_->actionRow()->actionRadio(OutputAction::SaveToDirectory));
    setTabOrder(optionsPanel_->lastControl(), startButton_);
    return central;
}

void MainWindow::applyStoredSettings()
{
    optionsPanel_->applyStoredReductions();
    optionsPanel_->applyStoredAction(setup_.documentsFolder);
    optionsPanel_->applyStoredTimeouts();
    settingsMenu_->applyStoredBackEnd();
    optionsPanel_->applyStoredMethod();
    settingsMenu_->applyStoredProxyType();
    settingsMenu_->applyStoredSwitches();
    for (auto [list, tab] : rememberedEditors())
        loadRememberedEditor(*list, *tab);
    loadRememberedUrlList();
    optionsPanel_->applyStoredAgent();
}

// Nothing is loaded when the list is not remembered or when the store returns no lines. A
// protection error is explained to the user here; other errors are rethrown and reach the
// surrounding runHandler.
void MainWindow::loadRememberedEditor(const RememberedList& list, EditorTab& tab)
{
    if (!settingsMenu_->applyStoredRemember(list))
        return;
    runHandler(this, *setup_.boxes, [&] {
        try {
            if (std::optional<std::vector<std::string>> lines = editorLists_->load(list))
                tab.setLines(*lines);
        } catch (const Error& error) {
            if (error.kind() != errorkind::Protection)
                throw;
            // Never shown as text and never written over unasked: the tab stays empty.
            QString text = QString::fromStdString(error.message())
                + QStringLiteral("\r\rThe file is kept as it is. The first change to this list "
                                 "moves it aside and saves the new list in its place.");
            // A copy is converted, because replace works in place and the box below still needs
            // the carriage returns. In the notice the two returns before "The file is kept" become
            // line feeds and leave one blank line.
            tab.setNotice(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
            setup_.boxes->show(this, MessageBoxes::Icon::Error, QStringLiteral("ERROR"), text);
        }
    });
}

void MainWindow::loadRememberedUrlList()
{
    std::string file = rememberedUrlListFile();
    UrlItemList loaded;
    if (settingsMenu_->applyStoredRemember(RememberedUrlList)
        && QFileInfo::exists(QString::fromStdString(file)))
        // Only a regular file: a named pipe would hold start-up until something writes to it.
        runHandler(this, *setup_.boxes,
            [&] { loadUrlListCsv(file, listSeparator_, loaded, FileKinds::RegularOnly); });
    else
        appendSampleItems(loaded);
    urlListTab_->model()->append(std::move(loaded));
}

std::string MainWindow::rememberedUrlListFile() const
{
    // Joined without a separator, so the settings folder has to end with one itself.
    return setup_.settingsFolder + RememberedUrlList.fileName;
}

std::array<std::pair<const RememberedList*, EditorTab*>, 3> MainWindow::rememberedEditors() const
{
    return { { { &RememberedCookieList, cookieTab_ }, { &RememberedProxyList, proxyTab_ },
        { &RememberedCustomHeaders, headersTab_ } } };
}

void MainWindow::saveRememberedList(const RememberedList& list)
{
    runHandler(this, *setup_.boxes, [&] {
        if (&list == &RememberedUrlList) {
            saveUrlListCsv(rememberedUrlListFile(), items_, listSeparator_);
            return;
        }
        EditorTab* tab = nullptr;
        for (auto [remembered, editor] : rememberedEditors())
            if (remembered == &list)
                tab = editor;
        if (std::optional<std::string> aside = editorLists_->save(list, tab->lines())) {
            tab->setNotice({});
            setup_.boxes->show(this, MessageBoxes::Icon::Information,
                QString::fromLatin1(ApplicationTitle),
                QStringLiteral("The list \"%1\" could not be read, so it was moved to \"%2\" "
                               "before the new list was saved.")
                    .arg(QString::fromStdString(editorLists_->filePath(list)),
                        QString::fromStdString(*aside)));
        }
    });
}

QString MainWindow::statusText() const
{
    return statusLabel_->text();
}

// The label changes before the signal goes out, so a receiver that calls statusText() reads the
// new text.
void MainWindow::setStatusText(const QString& text)
{
    statusLabel_->setText(text);
    emit statusTextChanged(text);
}

void MainWindow::setRunning(bool running)
{
    running_ = running;
    if (continueAction_)
        continueAction_->setEnabled(!running);
    startButton_->setText(running ? QStringLiteral("STOP") : QStringLiteral("START"));
    if (running) {
        startButton_->setIcon(IconLibrary::icon(QStringLiteral("stop")));
        return;
    }
    QIcon start;
    const QSize size = startButton_->iconSize();
    start.addPixmap(IconLibrary::icon(QStringLiteral("sign-right")).pixmap(size), QIcon::Normal);
    start.addPixmap(
        IconLibrary::icon(QStringLiteral("sign-right-gray")).pixmap(size), QIcon::Disabled);
    startButton_->setIcon(start);
}

void MainWindow::returnToIdle()
{
    progress_->stop();
    setRunning(false);
}

void MainWindow::startOrStop()
{
    if (running_) {
        runHost_->stop();
        return;
    }
    startRun(RunScope::EveryItem);
}

void MainWindow::continueRun()
{
    if (!running_)
        startRun(RunScope::StillNew);
}

void MainWindow::showRunReport()
{
    if (!reportWindow_) {
        reportWindow_ = new RunReportWindow(runHost_->report(), setup_.locale, *setup_.boxes, this);
        connect(reportWindow_, &RunReportWindow::resultRequested, this,
            [this](const QString& url, const QString& proxyLine, const QString& text) {
                results_->show(url, proxyLine, text);
            });
    }
    reportWindow_->show();
    reportWindow_->raise();
    reportWindow_->activateWindow();
}

void MainWindow::startRun(RunScope scope)
{
    runHandler(this, *setup_.boxes, [this, scope] {
        OutputActionRow* action = optionsPanel_->actionRow();
        if (std::optional<std::string> refusal = checkOutputDirectory(action->outputChoice())) {
            setup_.boxes->show(this, MessageBoxes::Icon::Error, QStringLiteral("ERROR"),
                QString::fromStdString(*refusal));
            return;
        }
        proxyTab_->setLines(runHost_->start(items_, proxyTab_->lines(), startOptions(), scope));
        urlListTab_->allStatusesChanged();
        setRunning(true);
    });
}

RunOptions MainWindow::startOptions() const
{
    // The controls have stored what they show; the agent is the one value whose stored form says
    // something else (an empty box sends none, an empty setting is the default agent).
    RunOptions options = runOptionsFrom(*settings_);
    options.request.userAgent = optionsPanel_->agent();
    // Headers and cookies are taken from the editors as they stand, so they are sent whether or
    // not their lists are remembered.
    options.request.headerLines = headersTab_->lines();
    options.request.cookieLines = cookieTab_->lines();
    return options;
}

void MainWindow::openMultiThreadingDialog()
{
    MultiThreadingDialog dialog(*settings_, setup_.workers, *setup_.boxes, this);
    // Accepting the dialog also switches multi-threading on; cancelling leaves the mode as it was.
    if (dialog.exec() == QDialog::Accepted)
        settingsMenu_->setMultiThreaded(true);
}

void MainWindow::resetToDefaults()
{
    runHandler(this, *setup_.boxes, [this] {
        if (!setup_.boxes->confirm(
                this, QStringLiteral("Confirmation"), QStringLiteral("Restart Application?")))
            return;
        // The files go before the restart so that the new process does not read the old settings.
        // If deleting throws, the application is not restarted.
        deleteSettingsFiles(setup_.settingsFolder);
        QCoreApplication::processEvents();
        setup_.desktop.restart();
    });
}

void MainWindow::showOnlineHelp()
{
    // The product name in lower case, its spaces as hyphens.
    QString product = setup_.identity.product.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
    setup_.desktop.openUrl(
        QUrl(QString::fromStdString(settings_->read(keys::HelpSite)) + product + QLatin1Char('/')));
}

void MainWindow::showFeedbackDialog()
{
    FeedbackDialog dialog(
        setup_.identity, QString::fromStdString(settings_->read(keys::FeedbackHost)), this);
    dialog.setMessageBoxes(setup_.boxes);
    dialog.exec();
}

void MainWindow::showAboutBox()
{
    auto address = [this](const AddressKey& key) {
        return QUrl(QString::fromStdString(settings_->read(key)));
    };
    AboutBox about(setup_.identity.product, setup_.identity.version,
        { address(keys::HomePage), address(keys::AcknowledgementsPage),
            address(keys::UninstallPage) },
        this);
    about.setMessageBoxes(setup_.boxes);
    // This opener was wrapped in the constructor, so a page that cannot be opened is reported to
    // the user.
    about.setUrlOpener(setup_.desktop.openUrl);
    about.exec();
}

// No id means adding a new item. An id whose item has left the list in the meantime opens nothing.
void MainWindow::openItemDialog(std::optional<ItemId> edited)
{
    if (edited && !items_.rowOf(*edited))
        return;
    ItemDialog dialog(*urlListTab_->model(), edited, *setup_.boxes, this);
    dialog.exec();
}

void MainWindow::openUrlVariations()
{
    // Allocated on the heap because show returns at once, unlike the exec of the other dialogs.
    // Each call makes a further window, owned by this one.
    auto* window = new UrlVariationsWindow(*urlListTab_->model(), *settings_, *setup_.boxes, this);
    window->show();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A request in flight may take until its time-out to finish: the window goes first, once no
    // worker may begin another item.
    if (runHost_->isRunning()) {
        runHost_->stop();
        hide();
    }
    runHost_->endRun();
    if (settingsMenu_->rememberAction(RememberedUrlList)->isChecked()) {
        setStatusText(QStringLiteral("Saving URL List..."));
        QCoreApplication::processEvents();
        try {
            saveUrlListCsv(rememberedUrlListFile(), items_, listSeparator_);
        } catch (const std::exception& error) {
            setup_.boxes->show(this, MessageBoxes::Icon::Error, QStringLiteral("ERROR"),
                QStringLiteral("Failed to save the URL list!\r\r")
                    + QString::fromUtf8(error.what()));
        }
    }
    event->accept();
}

// The error log takes no files. Elsewhere one local file among the dropped addresses is enough;
// dropEvent leaves out the rest.
bool MainWindow::acceptsDroppedFiles(const QMimeData* data) const
{
    if (tabs_->currentWidget() == logTab_ || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsDroppedFiles(event->mimeData()))
        event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDroppedFiles(event->mimeData()))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (!acceptsDroppedFiles(event->mimeData()))
        return;
    event->acceptProposedAction();
    // Paths are used whole, however long.
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    QWidget* shown = tabs_->currentWidget();
    if (shown == urlListTab_) {
        // Each call deals with its own errors, so a file that cannot be read does not stop the
        // ones after it.
        for (const QString& file : files)
            urlListTab_->loadFile(file);
        return;
    }
    // Holds because the pages other than the URL list are EditorTabs. A page of another type would
    // need its own branch before this cast.
    auto* editor = static_cast<EditorTab*>(shown);
    // One handler surrounds the whole loop: the first file that throws ends it, and the files
    // after it are not loaded.
    runHandler(this, *setup_.boxes, [&] {
        for (const QString& file : files)
            editor->loadFile(file);
    });
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    optionsPanel_->clearAgentSelection();
}

// Centres the window the first time it is shown; later shows keep the place the user gave it.
void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
}

} // namespace pollinet::gui
