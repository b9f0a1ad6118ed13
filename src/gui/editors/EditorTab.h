#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace pollinet::gui {

class TextEditor;

// One of the four text tabs: the proxy list, the cookie list, the custom headers (editable) or
// the error log (read-only, on a grey ground, no undo kept). A bar of its own may stand above the
// editor, which fills the rest; the editor's lines are what a run reads.
class EditorTab : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Editable, ReadOnly };

    EditorTab(const QString& editorName, const QString& accessibleName, Mode mode,
        QWidget* parent = nullptr);

    TextEditor* editor() const { return editor_; }
    // Puts the bar above the editor; the tab takes it.
    void setBar(QWidget* bar);
    // A notice above the bar about the list, such as a remembered file that could not be read;
    // an empty text hides it.
    void setNotice(const QString& text);
    QString notice() const;

    // The lines of the text (a line break at the very end adds no empty line).
    std::vector<std::string> lines() const;
    // Replaces the text, told as one change; nothing changes when it already holds exactly these
    // lines.
    void setLines(const std::vector<std::string>& lines);
    // Line index (from 0) as it is now, without its line break; nothing past the last line.
    std::optional<std::string> line(int index) const;
    // Adds a line at the end, also to a read-only editor.
    void appendLine(const QString& line);
    // The same for several lines, in order, as one change.
    void appendLines(const QStringList& lines);
    // Replaces the text with the lines of a text file (UTF-8, else Windows-1252, a byte-order
    // mark deciding) and puts the caret on the first line. Raises when the file cannot be read;
    // the text stays as it was then.
    void loadFile(const QString& fileName);

signals:
    // The text changed: typed, pasted, added, replaced. Once per change.
    void textChanged();

private:
    QLabel* notice_;
    TextEditor* editor_;
    bool replacing_ = false;
};

} // namespace pollinet::gui
