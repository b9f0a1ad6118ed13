#pragma once

#include <QGroupBox>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPushButton;

namespace pollinet::gui {

class MessageBoxes;
class TextEditor;

// Asks for a text file to open; nothing when the user cancels.
using OpenFileChooser = std::function<std::optional<QString>(QWidget* parent)>;

// The open dialog for line lists: "TXT Files (*.txt)" first, then "Any Files (*.*)", default
// suffix "txt".
std::optional<QString> askTextFileToOpen(QWidget* parent);

// A titled group holding a list of lines, one per line of its editor, with "Load From File..." and
// "Remove Duplicates" above it. Tab leaves the editor instead of inserting a tab.
class LineListGroup : public QGroupBox {
    Q_OBJECT
public:
    // role names the parts ("domain" gives domainEdit, domainLoadButton and so on); what names the
    // lines for assistive tools ("domain names").
    LineListGroup(const QString& title, const QString& role, const QString& what,
        MessageBoxes& boxes, QWidget* parent = nullptr);

    // Replaces the text, with nothing to undo; the caret goes to the first line.
    void setLines(const QStringList& lines);
    // The editor's lines, in UTF-8. A line break at the very end starts no further line, and an
    // empty editor has no lines.
    std::vector<std::string> lines() const;

    TextEditor* editor() const { return editor_; }
    QPushButton* loadButton() const { return loadButton_; }
    QPushButton* removeDuplicatesButton() const { return removeDuplicatesButton_; }

    // Replace the open dialog (tests do).
    void setFileChooser(OpenFileChooser chooser) { chooseFile_ = std::move(chooser); }

public slots:
    // Asks for a file and replaces the lines with its lines, read as UTF-8, else by its byte-order
    // mark, else as Windows-1252. Cancelling changes nothing.
    void loadFromFile();
    // Sorts the lines (the locale's order, case ignored), keeps the first of equal ones, drops an
    // empty last line, then sounds the desktop's default beep.
    void removeDuplicates();

private:
    MessageBoxes& boxes_;
    QPushButton* loadButton_;
    QPushButton* removeDuplicatesButton_;
    TextEditor* editor_;
    OpenFileChooser chooseFile_;
};

} // namespace pollinet::gui
