#pragma once

#include "gui/dialogs/FallingLetters.h"

#include <QDialog>
#include <QStringList>
#include <QUrl>

#include <functional>

class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace pollinet::gui {

class MessageBoxes;
class PictureLabel;

// The maker's pages the about box links to.
struct AboutLinks {
    QUrl home;
    QUrl acknowledgements;
    QUrl uninstall;
};

// The about box: the product and its version on a black panel over falling letters, the home page
// link, an "Info" menu (acknowledgements, uninstall instructions, the licence text) and a cat
// behind the panel that a double-click on the application icon reveals. The window can be dragged
// by anything but its buttons.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    // A click on "Info" this soon after its menu closed only closes the menu.
    static constexpr qint64 MenuReopenGuardMs = 100;
    static constexpr int SlideStepPixels = 5;
    static constexpr int SlideStepMs = 5;
    static constexpr int AnimationStepMs = 50;

    AboutBox(const QString& product, const QString& version, const AboutLinks& links,
        QWidget* parent = nullptr);

    // Replace the desktop services (tests do).
    void setUrlOpener(std::function<void(const QUrl&)> opener) { openUrl_ = std::move(opener); }
    void setMessageBoxes(MessageBoxes* boxes) { boxes_ = boxes; }
    // Where "license.txt" is looked for, in order: by default the executable's folder, then the
    // data folder of an installed program (bin/../share/pollinet, under any prefix).
    void setLicenseFolders(const QStringList& folders) { licenseFolders_ = folders; }
    QStringList licenseFolders() const { return licenseFolders_; }
    // A steady clock in milliseconds, for the menu's re-open guard.
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

    const FallingLetters& fallingLetters() const { return letters_; }
    QMenu* infoMenu() const { return infoMenu_; }
    bool isSliding() const;

public slots:
    void showInfoMenu();
    void openLicense();
    // One tick of the falling letters (the window's timer calls it every 50 ms).
    void advanceAnimation();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startSlide();
    void slideStep();
    void hideCat();
    bool dragWindow(QWidget* watched, QEvent* event);

    AboutLinks links_;
    FallingLetters letters_;
    QTimer* animationTimer_;
    QTimer* slideTimer_;
    QFrame* mainPanel_;
    QFrame* catPanel_;
    PictureLabel* catPicture_;
    PictureLabel* logoPicture_;
    PictureLabel* iconPicture_;
    QFrame* iconBevel_;
    QLabel* productLabel_;
    QLabel* linkLabel_;
    QPushButton* okButton_;
    QPushButton* infoButton_;
    QMenu* infoMenu_;

    std::function<void(const QUrl&)> openUrl_;
    MessageBoxes* boxes_;
    QStringList licenseFolders_;
    std::function<qint64()> clock_;
    qint64 menuClosedAt_ = 0;
    bool menuJustClosed_ = false; // the pairing of a closed menu with the next click on "Info"
    bool dragging_ = false;
    QPoint dragOffset_;
    bool centred_ = false;
};

} // namespace pollinet::gui
