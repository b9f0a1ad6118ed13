/*
 * Puts a row of buttons and a context menu above and over the list view, and carries out their
 * commands. Buttons, menu actions and the view's key signals lead to the same methods, which take
 * rows from view_ and make changes through model_, so that the views are told. Files, dialogs,
 * message boxes and opening a URL go through services_. Adding, variations and editing are only
 * requested by signal, and results come back by item id, as in setItemStatus().
 */
#include "gui/list/UrlListTab.h"

#include "gui/desktop/DesktopActions.h"
#include "gui/desktop/GeneralErrorBox.h"
#include "gui/desktop/MessageBoxes.h"
#include "gui/list/UrlListModel.h"
#include "gui/list/UrlListView.h"
#include "gui/widgets/BusyCursor.h"
#include "gui/widgets/IconLibrary.h"
#include "gui/widgets/SplitButton.h"

#include "core/urllist/ClipboardText.h"
#include "core/urllist/UrlListCsv.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace pollinet::gui {

namespace {

// The CSV functions take a narrow file name, so the name is converted to the encoding Qt uses for
// files on this system.
std::string localFileName(const QString& fileName)
{
    return QFile::encodeName(fileName).toStdString();
}

} // namespace

// The order of construction matters: the view needs the model, buildContextMenu() connects to the
// view, and the Delete button's menu borrows the three bulk actions that buildContextMenu()
// creates.
UrlListTab::UrlListTab(UrlItemList& items, Services services, QWidget* parent)
    : QWidget(parent)
    , items_(items)
    , services_(services)
    , model_(new UrlListModel(items, this))
{
    setObjectName(QStringLiteral("urlListTab"));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    QToolButton* clear
        = makeButton(QStringLiteral("Clear"), QStringLiteral("clearButton"), "page_white");
    QToolButton* load
        = makeButton(QStringLiteral("Load"), QStringLiteral("loadButton"), "folder48");
    QToolButton* save = makeButton(QStringLiteral("Save"), QStringLiteral("saveButton"), "save48");
    QToolButton* add = makeButton(
        QStringLiteral("Add"), QStringLiteral("addButton"), "add", new SplitButton(this));
    QToolButton* remove = makeButton(QStringLiteral("Delete"), QStringLiteral("deleteButton"),
        "delete32", new SplitButton(this));
    QToolButton* copy
        = makeButton(QStringLiteral("Copy URLs"), QStringLiteral("copyUrlsButton"), "copy");
    QToolButton* paste
        = makeButton(QStringLiteral("Paste URLs"), QStringLiteral("pasteUrlsButton"), "paste");
    for (QToolButton* button : { clear, load, save, add, remove, copy, paste })
        buttons->addWidget(button);
    buttons->addStretch(1);
    connect(clear, &QToolButton::clicked, this, &UrlListTab::deleteAll);
    connect(load, &QToolButton::clicked, this, &UrlListTab::load);
    connect(save, &QToolButton::clicked, this, &UrlListTab::save);
    connect(add, &QToolButton::clicked, this, &UrlListTab::addRequested);
    connect(remove, &QToolButton::clicked, this, &UrlListTab::deleteSelected);
    connect(copy, &QToolButton::clicked, this, &UrlListTab::copyUrls);
    connect(paste, &QToolButton::clicked, this, &UrlListTab::pasteUrls);

    view_ = new UrlListView(model_, this);
    connect(view_, &UrlListView::deletePressed, this, &UrlListTab::deleteSelected);
    connect(view_, &UrlListView::copyPressed, this, &UrlListTab::copyUrls);
    connect(view_, &UrlListView::pastePressed, this, &UrlListTab::pasteUrls);
    buildContextMenu();

    // The menu is used without being set here, so a SplitButton has to bring its own.
    QAction* variations = add->menu()->addAction(QStringLiteral("Add URL Variations..."));
    variations->setObjectName(QStringLiteral("addVariationsAction"));
    connect(variations, &QAction::triggered, this, &UrlListTab::variationsRequested);
    // These are the context menu's own QAction objects, so a change to one, such as disabling it,
    // shows in both menus.
    for (QAction* bulk : { deleteCompletedAction_, deleteFailedAction_, deleteAllAction_ })
        remove->menu()->addAction(bulk);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(buttons);
    layout->addWidget(view_, 1);
}

// Dresses the button it is given, or a plain QToolButton when that is null, so that split and
// plain buttons look alike. The object name identifies the button and is not shown.
QToolButton* UrlListTab::makeButton(
    const QString& caption, const QString& name, const char* icon, QToolButton* button)
{
    if (!button)
        button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(IconLibrary::icon(QLatin1String(icon)));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // QToolButton by default takes focus only by Tab; this lets a click give it focus too.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Returns the action so that the caller can add a shortcut or keep it for another menu.
QAction* UrlListTab::addCommand(
    const QString& caption, const QString& name, void (UrlListTab::*slot)())
{
    QAction* action = contextMenu_->addAction(caption, this, slot);
    action->setObjectName(name);
    return action;
}

void UrlListTab::buildContextMenu()
{
    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName(QStringLiteral("urlListMenu"));
    addCommand(
        QStringLiteral("Open URL"), QStringLiteral("openUrlAction"), &UrlListTab::openFocusedUrl);
    contextMenu_->addSeparator();
    // The shortcuts are the view's keys, shown here.
    addCommand(QStringLiteral("Copy URLs"), QStringLiteral("copyUrlsAction"), &UrlListTab::copyUrls)
        ->setShortcut(QKeySequence::Copy);
    addCommand(
        QStringLiteral("Paste URLs"), QStringLiteral("pasteUrlsAction"), &UrlListTab::pasteUrls)
        ->setShortcut(QKeySequence::Paste);
    contextMenu_->addSeparator();
    addCommand(QStringLiteral("Edit..."), QStringLiteral("editAction"), &UrlListTab::editFocused);
    addCommand(
        QStringLiteral("Delete"), QStringLiteral("deleteAction"), &UrlListTab::deleteSelected)
        ->setShortcut(QKeySequence::Delete);
    deleteCompletedAction_ = addCommand(QStringLiteral("Delete Completed Items"),
        QStringLiteral("deleteCompletedAction"), &UrlListTab::deleteCompleted);
    deleteFailedAction_ = addCommand(QStringLiteral("Delete Failed Items"),
        QStringLiteral("deleteFailedAction"), &UrlListTab::deleteFailed);
    deleteAllAction_ = addCommand(
        QStringLiteral("Delete All"), QStringLiteral("deleteAllAction"), &UrlListTab::deleteAll);
    contextMenu_->addSeparator();
    addCommand(QStringLiteral("Select Completed Items"), QStringLiteral("selectCompletedAction"),
        &UrlListTab::selectCompleted);
    addCommand(QStringLiteral("Select Failed Items"), QStringLiteral("selectFailedAction"),
        &UrlListTab::selectFailed);
    addCommand(
        QStringLiteral("Select All"), QStringLiteral("selectAllAction"), &UrlListTab::selectAll)
        ->setShortcut(QKeySequence::SelectAll);

    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in its viewport's coordinates, so mapping it from the
    // view itself would shift the menu by the headers and frame. popup() returns at once, unlike
    // exec().
    connect(view_, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { contextMenu_->popup(view_->viewport()->mapToGlobal(at)); });
}

void UrlListTab::warnNothingSelected()
{
    services_.boxes.show(window(), MessageBoxes::Icon::Warning, QStringLiteral("WARNING"),
        QStringLiteral("No item selected!"));
}

void UrlListTab::allStatusesChanged()
{
    model_->statusesChanged();
}

// Goes by id because rows may have moved or gone since the item was taken up.
void UrlListTab::setItemStatus(ItemId item, ItemStatus status)
{
    model_->setStatus(item, status);
}

void UrlListTab::load()
{
    std::optional<QString> file = services_.desktop.chooseOpenFile(
        window(), QStringLiteral("CSV File (*.csv);;Any File (*.*)"), QStringLiteral("csv"));
    if (file)
        loadFile(*file);
}

void UrlListTab::loadFile(const QString& fileName)
{
    // The file is read into a list of its own and appended only once reading has finished. If the
    // reader throws, append() is not reached and the existing rows stay as they were.
    runHandler(window(), services_.boxes, [&] {
        UrlItemList loaded;
        {
            // The inner block ends the busy cursor before the rows are added.
            BusyCursor busy(Qt::WaitCursor);
            loadUrlListCsv(localFileName(fileName), services_.listSeparator, loaded);
        }
        model_->append(std::move(loaded));
    });
}

void UrlListTab::save()
{
    std::optional<QString> file = services_.desktop.chooseSaveFile(
        window(), QString(), QStringLiteral("CSV File (*.csv)"), QStringLiteral("csv"));
    // Writes the whole list, whatever is selected. The dialog has closed by then, and giving no
    // file ends the command without a message.
    if (file)
        runHandler(window(), services_.boxes,
            [&] { saveUrlListCsv(localFileName(*file), items_, services_.listSeparator); });
}

void UrlListTab::copyUrls()
{
    // Only the selection counts here, not the focused row, so a current row left unselected, as
    // after a deletion, brings the warning.
    std::vector<size_t> rows = view_->selectedRowNumbers();
    if (rows.empty()) {
        warnNothingSelected();
        return;
    }
    const std::string text = copyUrlsText(items_, std::move(rows));
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
}

void UrlListTab::pasteUrls()
{
    // The string_view only points into this array, so the bytes need a named variable that lives
    // until the items are made. Text that yields no items leaves the list untouched, as append()
    // returns early.
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    model_->append(itemsFromPastedText(std::string_view(text.data(), text.size())));
}

void UrlListTab::deleteSelected()
{
    std::vector<size_t> rows = view_->selectedRowNumbers();
    if (rows.empty()) {
        warnNothingSelected();
        return;
    }
    // Read before the move hands the row numbers over.
    const size_t first = rows.front();
    model_->deleteRows(std::move(rows));
    // The keyboard stays where the rows went, with nothing selected.
    if (!items_.empty()) {
        // The list is shorter now, so the row is held to the last one left: deleting rows 8 and 9
        // of 10 leaves 8 items, and min(8, 7) gives row 7. If row 3 was first, the item that moved
        // up into row 3 becomes current.
        const int row = static_cast<int>(std::min(first, items_.size() - 1));
        // NoUpdate moves the current row without selecting it, so pressing Delete again warns
        // instead of removing another item.
        view_->selectionModel()->setCurrentIndex(
            model_->index(row, 0), QItemSelectionModel::NoUpdate);
    }
}

void UrlListTab::deleteAll()
{
    // Runs at once, without asking for confirmation, from the Clear button as well as from both
    // menus.
    model_->clear();
}

void UrlListTab::deleteCompleted()
{
    model_->deleteRowsWithStatus(ItemStatus::Ok);
}

void UrlListTab::deleteFailed()
{
    model_->deleteRowsWithStatus(ItemStatus::Failed);
}

void UrlListTab::selectCompleted()
{
    view_->selectRowsWithStatus(ItemStatus::Ok);
}

void UrlListTab::selectFailed()
{
    view_->selectRowsWithStatus(ItemStatus::Failed);
}

void UrlListTab::selectAll()
{
    view_->selectAll();
}

void UrlListTab::editFocused()
{
    // Passes the id, not the row, so the receiver can still name the item after rows have shifted;
    // UrlListModel::replace() takes the same id and answers false if the item has gone.
    if (std::optional<size_t> row = view_->focusedRow())
        emit editRequested(items_.idAt(*row));
}

void UrlListTab::openFocusedUrl()
{
    std::optional<size_t> row = view_->focusedRow();
    if (!row)
        return;
    // The view points into the list and holds only until its next change, so it is copied into a
    // QString before the desktop is called.
    const std::string_view url = items_[*row].url();
    services_.desktop.openUrl(QUrl(QString::fromUtf8(url)));
}

} // namespace pollinet::gui
