#pragma once

#include "gui/results/SaveTextFileDialog.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace pollinet::gui {

class MessageBoxes;
class TextEditor;

// One response in a window of its own: the requested URL, the proxy that carried the request and
// the text, highlighted as HTML, editable, with "Save to File..." in a chosen encoding. Not modal;
// the window deletes itself when closed.
class ResultsWindow : public QWidget {
    Q_OBJECT
public:
    // proxyText is shown as given; proxyLine() makes it.
    ResultsWindow(const QString& url, const QString& proxyText, const QString& text,
        QWidget* parent = nullptr);

    // "Proxy: " + type + "://" + host + ":" + port, or "Proxy: None" when the host is empty.
    static QString proxyLine(const QString& type, const QString& host, const QString& port);

    // Replace the save dialog and the message boxes (tests do).
    void setSaveTargetChooser(SaveTargetChooser chooser) { chooseTarget_ = std::move(chooser); }
    void setMessageBoxes(MessageBoxes* boxes) { boxes_ = boxes; }

    TextEditor* editor() const { return editor_; }

public slots:
    // Asks where and how, and writes the editor's current text. An encoding that cannot hold every
    // character writes nothing: the user is told which characters and asked again.
    void saveToFile();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* urlLabel_;
    QLabel* proxyLabel_;
    TextEditor* editor_;
    QPushButton* saveButton_;
    SaveTargetChooser chooseTarget_;
    MessageBoxes* boxes_;
    SaveTarget lastTarget_;
    bool placed_ = false;
};

} // namespace pollinet::gui
