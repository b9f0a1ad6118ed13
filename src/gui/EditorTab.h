#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace pollinet::gui {

class TextEditor;

// One of the four text tabs: the proxy list, the cookie list, the custom headers (editable) or
// the error log (read-only, on a grey ground). The editor fills the tab; its lines are what a run
// reads.
class EditorTab : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Editable, ReadOnly };

    EditorTab(const QString& editorName, const QString& accessibleName, Mode mode,
        QWidget* parent = nullptr);

    TextEditor* editor() const { return editor_; }

    // The lines of the text (a line break at the very end adds no empty line).
    std::vector<std::string> lines() const;
    // Replaces the text; nothing changes when it already holds exactly these lines.
    void setLines(const std::vector<std::string>& lines);
    // Line index (from 0) as it is now, without its line break; nothing past the last line.
    std::optional<std::string> line(int index) const;
    // Adds a line at the end, also to a read-only editor.
    void appendLine(const QString& line);

private:
    TextEditor* editor_;
};

} // namespace pollinet::gui
