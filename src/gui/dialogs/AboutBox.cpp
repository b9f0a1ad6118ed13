/*
 * Builds and runs a fixed-size about dialog: a black panel over an animated canvas, with a hidden
 * cat picture beneath. The constructor makes the widgets, wires the links and menu, and installs
 * the dialog as event filter on the background, panels, labels and pictures. That filter turns
 * double-clicks into the slide that uncovers or hides the cat, and other mouse events into window
 * dragging. One timer, running only while the dialog is shown, advances the letters; a second runs
 * only during a slide. Links, the licence file and error boxes go through replaceable members.
 */
#include "gui/dialogs/AboutBox.h"

#include "gui/desktop/MessageBoxes.h"
#include "gui/widgets/IconLibrary.h"
#include "gui/widgets/PictureLabel.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace pollinet::gui {

namespace {

constexpr QSize ClientSize(420, 300);
constexpr QSize PanelSize(344, 232);
constexpr QSize CatSize(324, 220);

qint64 steadyMilliseconds()
{
    // Starts on the first call, so the values mean something only as differences. QElapsedTimer is
    // not affected by changes to the system time where a monotonic clock exists.
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

QString linkCaption(const QUrl& url)
{
    // A URL without a host, such as a local file's, is shown in full.
    QString host = url.host();
    return host.isEmpty() ? url.toDisplayString() : host;
}

} // namespace

AboutBox::AboutBox(
    const QString& product, const QString& version, const AboutLinks& links, QWidget* parent)
    : QDialog(parent,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , links_(links)
    , animationTimer_(new QTimer(this))
    , slideTimer_(new QTimer(this))
    , mainPanel_(new QFrame(this))
    , catPanel_(new QFrame(this))
    , catPicture_(new PictureLabel(IconLibrary::catPath(), QStringLiteral("Cat"), catPanel_))
    , logoPicture_(new PictureLabel(IconLibrary::logoPath(), QStringLiteral("Logo"), mainPanel_))
    , iconPicture_(
          new PictureLabel(IconLibrary::applicationIconPath(), QStringLiteral("Application icon")))
    , iconBevel_(new QFrame(mainPanel_))
    , productLabel_(new QLabel(product + QLatin1Char(' ') + version, mainPanel_))
    , linkLabel_(new QLabel(mainPanel_))
    , okButton_(new QPushButton(QStringLiteral("OK"), mainPanel_))
    , infoButton_(new QPushButton(
          IconLibrary::icon(QStringLiteral("arrow-down")), QStringLiteral("Info"), mainPanel_))
    , infoMenu_(new QMenu(this))
    , openUrl_([](const QUrl& url) { QDesktopServices::openUrl(url); })
    , boxes_(&MessageBoxes::desktop())
    , licenseFolders_ { QCoreApplication::applicationDirPath(),
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/pollinet") }
    , clock_(steadyMilliseconds)
{
    setWindowTitle(QStringLiteral("About ") + product);
    setModal(true);
    setFixedSize(ClientSize);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    setPalette(black);
    setAttribute(Qt::WA_OpaquePaintEvent); // the canvas covers everything

    mainPanel_->setObjectName(QStringLiteral("mainPanel"));
    catPanel_->setObjectName(QStringLiteral("catPanel"));
    productLabel_->setObjectName(QStringLiteral("productLabel"));
    linkLabel_->setObjectName(QStringLiteral("linkLabel"));
    okButton_->setObjectName(QStringLiteral("okButton"));
    infoButton_->setObjectName(QStringLiteral("infoButton"));
    iconPicture_->setObjectName(QStringLiteral("iconPicture"));
    catPicture_->setObjectName(QStringLiteral("catPicture"));

    catPanel_->setFixedSize(CatSize);
    // The cat lands at (48, 40) and the main panel below at (38, 34). With 324x220 against
    // 344x232, the resting panel covers the cat completely.
    catPanel_->move(
        (ClientSize.width() - CatSize.width()) / 2, (ClientSize.height() - CatSize.height()) / 2);
    catPicture_->setGeometry(QRect(QPoint(0, 0), CatSize));
    catPanel_->hide();

    mainPanel_->setFixedSize(PanelSize);
    // A child widget paints no background of its own by default, so without this the falling
    // letters would show through the panel.
    mainPanel_->setAutoFillBackground(true);
    mainPanel_->setPalette(black);
    mainPanel_->move((ClientSize.width() - PanelSize.width()) / 2,
        (ClientSize.height() - PanelSize.height()) / 2);

    logoPicture_->setFixedSize(320, 64);

    iconBevel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    iconBevel_->setLineWidth(2);
    QPalette bevelColours = black; // a lowered grey edge on the black panel, not a white box
    bevelColours.setColor(QPalette::Light, QColor(0x90, 0x90, 0x90));
    bevelColours.setColor(QPalette::Dark, QColor(0x38, 0x38, 0x38));
    iconBevel_->setPalette(bevelColours);
    iconBevel_->setFixedSize(76, 76);
    auto* bevelLayout = new QVBoxLayout(iconBevel_);
    bevelLayout->setContentsMargins(6, 6, 6, 6);
    // The icon was created without a parent because iconBevel_ is declared after it and did not
    // exist yet.
    iconPicture_->setParent(iconBevel_);
    bevelLayout->addWidget(iconPicture_);

    QFont productFont = productLabel_->font();
    productFont.setPixelSize(20);
    productFont.setBold(true);
    productLabel_->setFont(productFont);
    productLabel_->setTextFormat(Qt::PlainText);

    const QString home = links.home.toString();
    linkLabel_->setTextFormat(Qt::RichText);
    // Both values are escaped because the label parses HTML. They go into one arg() call, which
    // fills both places in a single pass; with chained calls a "%2F" in the address would be taken
    // for the second placeholder.
    linkLabel_->setText(QStringLiteral("<a href=\"%1\" style=\"color:#00ff00; "
                                       "text-decoration:underline\">%2</a>")
                            .arg(home.toHtmlEscaped(), linkCaption(links.home).toHtmlEscaped()));
    linkLabel_->setToolTip(home);
    linkLabel_->setAccessibleDescription(QStringLiteral("Home page: %1").arg(home));
    linkLabel_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    linkLabel_->setCursor(Qt::PointingHandCursor);
    // openUrl_ is read at the click, so an opener set after construction is the one used. The same
    // holds for the menu entries.
    connect(linkLabel_, &QLabel::linkActivated, this, [this] { openUrl_(links_.home); });

    infoMenu_->setObjectName(QStringLiteral("infoMenu"));
    infoMenu_->addAction(
        QStringLiteral("Acknowledgements..."), this, [this] { openUrl_(links_.acknowledgements); });
    infoMenu_->addAction(
        QStringLiteral("How to uninstall..."), this, [this] { openUrl_(links_.uninstall); });
    infoMenu_->addAction(QStringLiteral("License..."), this, &AboutBox::openLicense);
    // Runs however the menu closes, whether by a choice, Escape or a click elsewhere.
    // showInfoMenu() uses both values to recognise the click that closed it.
    connect(infoMenu_, &QMenu::aboutToHide, this, [this] {
        menuClosedAt_ = clock_();
        menuJustClosed_ = true;
    });
    connect(infoButton_, &QPushButton::clicked, this, &AboutBox::showInfoMenu);
    // Push buttons in a dialog are auto-default, so a focused "Info" would otherwise take Enter
    // away from "OK".
    infoButton_->setAutoDefault(false);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    okButton_->setDefault(true);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(12);
    middle->addWidget(iconBevel_);
    auto* texts = new QVBoxLayout;
    texts->addStretch();
    texts->addWidget(productLabel_);
    texts->addWidget(linkLabel_);
    texts->addStretch();
    middle->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(infoButton_);
    buttons->addStretch();
    buttons->addWidget(okButton_);

    auto* panelLayout = new QVBoxLayout(mainPanel_);
    panelLayout->setContentsMargins(12, 10, 12, 12);
    panelLayout->addWidget(logoPicture_, 0, Qt::AlignHCenter);
    panelLayout->addSpacing(6);
    panelLayout->addLayout(middle);
    panelLayout->addStretch();
    panelLayout->addLayout(buttons);

    mainPanel_->raise();
    setTabOrder(okButton_, infoButton_);
    setTabOrder(infoButton_, linkLabel_);
    okButton_->setFocus();

    // "OK" and "Info" are left out so that they keep their own mouse handling. The dialog filters
    // itself too, which covers presses on the bare background.
    for (QWidget* draggable : std::initializer_list<QWidget*> { this, mainPanel_, catPanel_,
             catPicture_, logoPicture_, iconPicture_, iconBevel_, productLabel_, linkLabel_ })
        draggable->installEventFilter(this);

    animationTimer_->setInterval(AnimationStepMs);
    connect(animationTimer_, &QTimer::timeout, this, &AboutBox::advanceAnimation);
    slideTimer_->setInterval(SlideStepMs);
    connect(slideTimer_, &QTimer::timeout, this, &AboutBox::slideStep);

    // A hidden widget gets its resize event only when it is shown, so the letters are given the
    // window's size here already.
    letters_.reset(size());
}

bool AboutBox::isSliding() const
{
    return slideTimer_->isActive();
}

void AboutBox::showInfoMenu()
{
    // Where the platform hands the click to the button while the menu is open, it closes it.
    if (infoMenu_->isVisible()) {
        // hide() emits aboutToHide, which sets menuJustClosed_. Clearing the flag afterwards lets
        // the next click open the menu again.
        infoMenu_->hide();
        menuJustClosed_ = false;
        return;
    }
    // The flag is used up by one click, whatever its timing. With the menu closed at 5000 ms, a
    // click at 5060 is swallowed, but another at 5080 opens the menu; a first click at 5100 opens
    // it too.
    bool justClosed = menuJustClosed_;
    menuJustClosed_ = false;
    // Where the open menu took the click that closed it, the click then reaching the button
    // must not open it again.
    if (justClosed && clock_() - menuClosedAt_ < MenuReopenGuardMs)
        return;
    infoMenu_->popup(infoButton_->mapToGlobal(infoButton_->rect().bottomLeft()));
}

void AboutBox::openLicense()
{
    // The first folder holding the file wins, and a directory of that name does not count. The
    // path is made absolute because a file URL needs one.
    for (const QString& folder : licenseFolders_) {
        QFileInfo license(QDir(folder).filePath(QStringLiteral("license.txt")));
        if (license.isFile()) {
            openUrl_(QUrl::fromLocalFile(license.absoluteFilePath()));
            return;
        }
    }
    boxes_->show(this, MessageBoxes::Icon::Error, QStringLiteral("License"),
        QStringLiteral("File not found!"));
}

void AboutBox::advanceAnimation()
{
    letters_.advance();
    // Only schedules a repaint; paintEvent() then draws the new canvas.
    update();
}

void AboutBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Qt does not clear an opaque-painting widget, so every pixel has to be painted here,
    // including those the canvas might leave uncovered.
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(0, 0, letters_.canvas());
}

void AboutBox::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    letters_.reset(size());
}

void AboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres on the first showing only, so a dialog that is hidden and shown again keeps the
    // place it was dragged to.
    if (!centred_) {
        centred_ = true;
        if (QScreen* shownOn = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(shownOn->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    animationTimer_->start();
}

void AboutBox::hideEvent(QHideEvent* event)
{
    animationTimer_->stop();
    // A slide cut short here leaves the panel where it stands. After the next showing, a
    // double-click on the icon resumes it and one on the cat puts the panel back.
    slideTimer_->stop();
    QDialog::hideEvent(event);
}

void AboutBox::startSlide()
{
    if (isSliding())
        return;
    catPanel_->show();
    // The panel must lie above the cat so that moving right uncovers the picture from its left
    // edge.
    mainPanel_->raise();
    slideTimer_->start();
}

void AboutBox::slideStep()
{
    // From x = 38 in steps of 5, the panel passes the 420-pixel width at its 77th step, at x =
    // 423, after about 385 ms.
    mainPanel_->move(mainPanel_->x() + SlideStepPixels, mainPanel_->y());
    if (mainPanel_->x() > width())
        slideTimer_->stop();
}

void AboutBox::hideCat()
{
    // Does nothing during a slide, when the timer would go on moving the panel just put back.
    if (isSliding() || !catPanel_->isVisible())
        return;
    catPanel_->hide();
    // The slide changes only x, so y still holds its resting value.
    mainPanel_->move((width() - mainPanel_->width()) / 2, mainPanel_->y());
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true for the two pictures consumes the double-click, so neither the picture nor
    // its parents see it.
    if (event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == iconPicture_) {
            startSlide();
            return true;
        }
        if (watched == catPicture_) {
            hideCat();
            return true;
        }
    }
    // The cast relies on the filter being installed on widgets only.
    return dragWindow(static_cast<QWidget*>(watched), event)
        || QDialog::eventFilter(watched, event);
}

// Any button but the right one, pressed on the background, a panel, a label or a picture, drags
// the window until it is released. The desktop moves it where it can (Wayland lets only the
// compositor move windows); elsewhere the window follows the pointer itself.
bool AboutBox::dragWindow(QWidget* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton)
            return false;
        // A button ignores presses of its other mouse buttons, which then reach the panel.
        QWidget* pressed = watched->childAt(mouse->position().toPoint());
        // childAt() gives the deepest child under the pointer, or null over bare background.
        // Walking up from it also finds a button when the press hit something inside one.
        for (QWidget* widget = pressed; widget && widget != watched;
             widget = widget->parentWidget())
            if (qobject_cast<QAbstractButton*>(widget))
                return false;
        dragging_ = true;
        // Taken from global coordinates, so the offset stays the same when an unhandled press
        // travels on to a parent that is filtered too.
        dragOffset_ = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
        return false; // a link still gets its click
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A move with no button held, or only the right one, never drags, even if dragging_ is
        // still set.
        if (!dragging_ || (mouse->buttons() & ~Qt::RightButton) == Qt::NoButton)
            return false;
        // Once the desktop has taken over the move, the release may not reach this window, so the
        // drag ends here.
        if (windowHandle() && windowHandle()->startSystemMove()) {
            dragging_ = false;
            return true;
        }
        // With the frame at (450, 380), a press at (500, 400) stores (50, 20); the pointer at
        // (510, 405) then puts the frame at (460, 385).
        move(mouse->globalPosition().toPoint() - dragOffset_);
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        return false;
    default:
        return false;
    }
}

} // namespace pollinet::gui
