#pragma once

#include <QString>

class QPlainTextEdit;

namespace pollinet::gui {

// Keeps the editor's text at most maxCharacters Unicode characters long (a line break counts as
// one): whatever an edit adds beyond that is cut from the end of what it added.
void limitTextLength(QPlainTextEdit* edit, int maxCharacters);

// The number of Unicode characters of the text.
int characterCount(const QString& text);

} // namespace pollinet::gui
