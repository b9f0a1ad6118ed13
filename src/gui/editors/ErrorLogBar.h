#pragma once

#include <QWidget>

namespace pollinet::gui {

class EditorTab;

// The bar above the error log: "Clear Log" empties it, "Copy URLs" puts the first address of
// every line that has one on the clipboard, one per line, without a word.
class ErrorLogBar : public QWidget {
    Q_OBJECT
public:
    explicit ErrorLogBar(EditorTab& log, QWidget* parent = nullptr);

public slots:
    void clearLog();
    void copyUrls();

private:
    EditorTab& log_;
};

} // namespace pollinet::gui
