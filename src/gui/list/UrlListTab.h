#pragma once

#include "core/urllist/UrlItemList.h"

#include <QWidget>

class QAction;
class QMenu;
class QToolButton;

namespace pollinet::gui {

struct DesktopActions;
class MessageBoxes;
class UrlListModel;
class UrlListView;

// The "URL List" tab: the button row (Clear, Load, Save, Add with "Add URL Variations...",
// Delete with its bulk deletions, Copy URLs, Paste URLs) over the list view with its context
// menu, and every command they reach. The Add/Edit dialog and the URL variations window are the
// window's: the tab asks for them.
class UrlListTab : public QWidget {
    Q_OBJECT
public:
    // What the commands need besides the list; everything must outlive the tab.
    struct Services {
        MessageBoxes& boxes;
        DesktopActions& desktop;
        char listSeparator;
    };

    UrlListTab(UrlItemList& items, Services services, QWidget* parent = nullptr);

    UrlListModel* model() const { return model_; }
    UrlListView* view() const { return view_; }
    QMenu* contextMenu() const { return contextMenu_; }

    // A run set every status back to "NEW": every icon is drawn anew.
    void allStatusesChanged();
    // A run's status for one item, found by its id; an item deleted meanwhile is passed over.
    void setItemStatus(ItemId item, ItemStatus status);

    // Appends the items of a list file (whatever its name) with the busy cursor shown; a file
    // that cannot be read reaches the general error box and nothing is appended.
    void loadFile(const QString& fileName);

public slots:
    void load();
    void save();
    void copyUrls();
    void pasteUrls();
    void deleteSelected();
    void deleteAll();
    void deleteCompleted();
    void deleteFailed();
    void selectCompleted();
    void selectFailed();
    void selectAll();
    void editFocused();
    void openFocusedUrl();

signals:
    // Add: the Add/Edit dialog, adding.
    void addRequested();
    // Edit...: the Add/Edit dialog for the focused item.
    void editRequested(pollinet::ItemId item);
    // "Add URL Variations...".
    void variationsRequested();

private:
    QAction* addCommand(const QString& caption, const QString& name, void (UrlListTab::*slot)());
    // A button of the row, a plain one unless one is handed in.
    QToolButton* makeButton(const QString& caption, const QString& name, const char* icon,
        QToolButton* button = nullptr);
    void buildContextMenu();
    void warnNothingSelected();

    UrlItemList& items_;
    Services services_;
    UrlListModel* model_;
    UrlListView* view_;
    QMenu* contextMenu_ = nullptr;
    // The bulk deletions, in the context menu and the Delete button's menu alike.
    QAction* deleteCompletedAction_ = nullptr;
    QAction* deleteFailedAction_ = nullptr;
    QAction* deleteAllAction_ = nullptr;
};

} // namespace pollinet::gui
