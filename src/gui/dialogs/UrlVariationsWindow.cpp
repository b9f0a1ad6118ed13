#include "gui/dialogs/UrlVariationsWindow.h"

#include "gui/desktop/GeneralErrorBox.h"
#include "gui/desktop/WindowPlacement.h"
#include "gui/dialogs/LineListGroup.h"
#include "gui/editors/TextEditor.h"
#include "gui/list/UrlListModel.h"

#include "core/runsettings/SettingKeys.h"
#include "core/urllist/UrlVariations.h"

#include <Qsci/qscicommandset.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

namespace pollinet::gui {

namespace {

// Escape closes the window, from the editors too: they give up their own use of it.
void leaveEscapeToWindow(TextEditor* editor)
{
    // boundTo gives null when no command holds Escape, and the editor is then left alone. Key 0
    // takes the key from the command; the command itself stays.
    if (QsciCommand* cancel = editor->standardCommands()->boundTo(Qt::Key_Escape))
        cancel->setKey(0);
}

} // namespace

// Members are initialised in the order the class declares them: binder_ stands before the three
// boxes there because prefixCheck already uses it, and splitter_ before the two lists because it
// is their parent.
UrlVariationsWindow::UrlVariationsWindow(
    UrlListModel& list, SettingsStore& settings, MessageBoxes& boxes, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , list_(list)
    , boxes_(boxes)
    , binder_(settings, boxes, this)
    , httpCheck_(prefixCheck(QStringLiteral("httpCheck"), QStringLiteral("http"), keys::PrefixHttp))
    , httpsCheck_(
          prefixCheck(QStringLiteral("httpsCheck"), QStringLiteral("https"), keys::PrefixHttps))
    , wwwCheck_(prefixCheck(QStringLiteral("wwwCheck"), QStringLiteral("www"), keys::PrefixWww))
    , splitter_(new QSplitter(Qt::Vertical, this))
    , domainList_(new LineListGroup(QStringLiteral("Domain Names"), QStringLiteral("domain"),
          QStringLiteral("domain names"), boxes, splitter_))
    , postfixList_(new LineListGroup(QStringLiteral("Postfixes"), QStringLiteral("postfix"),
          QStringLiteral("postfixes"), boxes, splitter_))
    , addButton_(new QPushButton(QStringLiteral("Add"), this))
    , closeButton_(new QPushButton(QStringLiteral("Close"), this))
{
    setObjectName(QStringLiteral("urlVariationsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Add URL Variations"));

    auto* prefixes = new QGroupBox(QStringLiteral("Prefixes"), this);
    auto* prefixRow = new QHBoxLayout(prefixes);
    // The boxes were created before the group existed, as children of the window, so they move
    // into it here.
    for (QCheckBox* check : { httpCheck_, httpsCheck_, wwwCheck_ }) {
        check->setParent(prefixes);
        prefixRow->addWidget(check);
    }
    prefixRow->addStretch(1);

    domainList_->setLines({ QStringLiteral("example.com"), QStringLiteral("example.org"),
        QStringLiteral("example.net") });
    postfixList_->setLines({ QStringLiteral("/index.html"), QStringLiteral("/sitemap.xml") });
    splitter_->setObjectName(QStringLiteral("listSplitter"));
    // Neither list can be dragged down to nothing.
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(domainList_);
    splitter_->addWidget(postfixList_);
    splitter_->setStretchFactor(0, 1); // the domains take what the window gains
    splitter_->setStretchFactor(1, 0);
    for (LineListGroup* list : { domainList_, postfixList_ })
        leaveEscapeToWindow(list->editor());

    addButton_->setObjectName(QStringLiteral("addButton"));
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(addButton_);
    buttons->addWidget(closeButton_);

    auto* column = new QVBoxLayout(this);
    column->addWidget(prefixes);
    column->addWidget(splitter_, 1);
    column->addLayout(buttons);

    // These calls join the prefix boxes, the two lists and the buttons into one Tab chain; none is
    // made here from a load button to the editor of its own group.
    setTabOrder(httpCheck_, httpsCheck_);
    setTabOrder(httpsCheck_, wwwCheck_);
    setTabOrder(wwwCheck_, domainList_->loadButton());
    setTabOrder(domainList_->editor(), postfixList_->loadButton());
    setTabOrder(postfixList_->editor(), addButton_);
    setTabOrder(addButton_, closeButton_);

    connect(addButton_, &QPushButton::clicked, this, &UrlVariationsWindow::addVariations);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    resize(ClientWidth, ClientHeight);
}

// Runs while the constructor's initialiser list is still being worked through, so it may touch
// only members declared before the boxes.
QCheckBox* UrlVariationsWindow::prefixCheck(
    const QString& name, const QString& text, const SwitchKey& key)
{
    auto* check = new QCheckBox(text, this);
    check->setObjectName(name);
    binder_.bind(check, key);
    binder_.applyStored(check);
    return check;
}

void UrlVariationsWindow::addVariations()
{
    runHandler(this, boxes_, [this] {
        // The batch is complete before the model is touched: an exception while building it leaves
        // the list as it was.
        UrlItemList batch;
        appendUrlVariations(batch,
            { .http = httpCheck_->isChecked(),
                .https = httpsCheck_->isChecked(),
                .www = wwwCheck_->isChecked(),
                .domains = domainList_->lines(),
                .postfixes = postfixList_->lines() });
        list_.append(std::move(batch));
    });
}

void UrlVariationsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again after the window was hidden. Only the first one sets sizes and
    // position, so a handle or window the user has moved stays put.
    if (placed_)
        return;
    placed_ = true;
    // Splitter sizes leave out the handle. With a height of 405 and a handle of 5, total is 400:
    // 200 for the domains and 200 for the postfixes.
    const int total = splitter_->height() - splitter_->handleWidth();
    splitter_->setSizes({ total - PostfixGroupHeight, PostfixGroupHeight });
    centreOnScreen(*this);
}

} // namespace pollinet::gui
