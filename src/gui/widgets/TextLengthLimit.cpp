/*
 * Measures and limits text in Unicode characters, although Qt stores UTF-16 units. The limiter
 * reacts after each document change and removes the excess from what was just added.
 */
#include "gui/widgets/TextLengthLimit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <limits>
#include <memory>

namespace pollinet::gui {

void takeAnyLength(QLineEdit* edit)
{
    edit->setMaxLength(std::numeric_limits<int>::max());
}

int characterCount(const QString& text)
{
    int count = 0;
    // A surrogate pair counts once, by its high half.
    for (QChar c : text)
        if (!c.isLowSurrogate())
            ++count;
    return count;
}

void limitTextLength(QPlainTextEdit* edit, int maxCharacters)
{
    QTextDocument* document = edit->document();
    // The removal below signals contentsChange again; the shared flag makes that nested call
    // return early.
    auto trimming = std::make_shared<bool>(false);
    QObject::connect(document, &QTextDocument::contentsChange, edit,
        [edit, document, maxCharacters, trimming](int position, int, int added) {
            if (*trimming || added <= 0)
                return;
            QString text = document->toPlainText();
            int excess = characterCount(text) - maxCharacters;
            if (excess <= 0)
                return;
            // The reported count can include the final paragraph mark, which the plain text leaves
            // out.
            int end = std::min(position + added, static_cast<int>(text.size()));
            int start = end;
            // With a limit of 5, pasting "defg" after "abc" gives an excess of 2, so start goes
            // from 7 to 5 and "fg" is removed. Stopping at position spares the older text.
            while (excess > 0 && start > position) {
                --start;
                if (text[start].isLowSurrogate() && start > position
                    && text[start - 1].isHighSurrogate())
                    --start;
                --excess;
            }
            *trimming = true;
            QTextCursor cursor(document);
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            *trimming = false;
            edit->ensureCursorVisible();
        });
}

} // namespace pollinet::gui
