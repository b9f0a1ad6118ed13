#pragma once

#include "gui/widgets/SettingsBinder.h"

#include <QWidget>

class QCheckBox;
class QPushButton;
class QSplitter;

namespace pollinet::gui {

class LineListGroup;
class MessageBoxes;
class UrlListModel;

// "Add URL Variations": appends an item for every combination of the ticked scheme prefixes
// ("http://", "https://"), the host prefixes ("" and, ticked, "www."), the domain lines and the
// postfix lines. The three boxes are stored the moment they change ("PrefixHttp", "PrefixHttps",
// "PrefixWww"); the lines start as three sample domains and two postfixes in every new window.
// Not modal, any number at once; resizable, the two lists split by a handle; Escape closes it.
// The window deletes itself when closed.
class UrlVariationsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 612;
    static constexpr int ClientHeight = 509;
    static constexpr int PostfixGroupHeight = 200;

    // The variations are appended to the list through its model.
    UrlVariationsWindow(UrlListModel& list, SettingsStore& settings, MessageBoxes& boxes,
        QWidget* parent = nullptr);

    LineListGroup* domainList() const { return domainList_; }
    LineListGroup* postfixList() const { return postfixList_; }

public slots:
    // Appends the variations in one piece; the window stays open.
    void addVariations();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* prefixCheck(const QString& name, const QString& text, const SwitchKey& key);

    UrlListModel& list_;
    MessageBoxes& boxes_;
    SettingsBinder binder_;
    QCheckBox* httpCheck_;
    QCheckBox* httpsCheck_;
    QCheckBox* wwwCheck_;
    QSplitter* splitter_;
    LineListGroup* domainList_;
    LineListGroup* postfixList_;
    QPushButton* addButton_;
    QPushButton* closeButton_;
    bool placed_ = false;
};

} // namespace pollinet::gui
