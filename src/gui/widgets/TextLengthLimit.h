#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace pollinet::gui {

// Keeps the editor's text at most maxCharacters Unicode characters long (a line break counts as
// one): whatever an edit adds beyond that is cut from the end of what it added.
void limitTextLength(QPlainTextEdit* edit, int maxCharacters);

// Lets a one-line box take text of any length: Qt's boxes cut what they are given at 32,767
// characters.
void takeAnyLength(QLineEdit* edit);

// The number of Unicode characters of the text.
int characterCount(const QString& text);

} // namespace pollinet::gui
