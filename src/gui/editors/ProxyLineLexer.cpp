/*
 * Colours the text of a proxy list for QScintilla, which calls styleText with the byte range to
 * style. Each line is split off, its scheme is coloured first, and the rest is cut into runs of
 * bytes that styleOf puts in the same class. No state is carried from line to line, so any range
 * that starts at a line start can be styled on its own.
 */
#include "gui/editors/ProxyLineLexer.h"

#include "core/transport/ProxyLine.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QColor>

namespace pollinet::gui {

namespace {

// Judges a single byte. The bytes of a non-ASCII UTF-8 character match no test and get the default
// style.
int styleOf(char c)
{
    if (c >= '0' && c <= '9')
        return ProxyLineLexer::Number;
    if (c == ':' || c == '.' || c == '/' || c == '@' || c == '-' || c == '[' || c == ']')
        return ProxyLineLexer::Punctuation;
    return ProxyLineLexer::Default;
}

} // namespace

ProxyLineLexer::ProxyLineLexer(QObject* parent)
    : QsciLexerCustom(parent)
{
}

const char* ProxyLineLexer::language() const
{
    return "Proxy list";
}

QString ProxyLineLexer::description(int style) const
{
    switch (style) {
    case Default:
        return QStringLiteral("Default");
    case Scheme:
        return QStringLiteral("Scheme");
    case Number:
        return QStringLiteral("Number");
    case Punctuation:
        return QStringLiteral("Punctuation");
    default:
        // An empty description marks a style number as unused: QScintilla passes over it when a
        // font is set for all styles at once.
        return {};
    }
}

QColor ProxyLineLexer::defaultColor(int style) const
{
    switch (style) {
    case Scheme:
        return QColor(0x80, 0x00, 0x80);
    case Number:
        return QColor(0x00, 0x00, 0xc0);
    case Punctuation:
        return QColor(0xa0, 0x30, 0x00);
    default:
        return QsciLexerCustom::defaultColor(style);
    }
}

void ProxyLineLexer::styleText(int start, int end)
{
    QsciScintilla* text = editor();
    if (!text || end <= start)
        return;
    // Styling starts at the beginning of a line.
    QByteArray bytes(end - start, '\0');
    // Scintilla also writes a closing NUL, which falls on the terminator QByteArray keeps past its
    // size.
    text->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, start, end, bytes.data());
    // Each setStyling call goes on where the last one ended, so the runs below must cover the
    // range without a gap or overlap.
    startStyling(start);
    qsizetype lineStart = 0;
    while (lineStart < bytes.size()) {
        // The line feed stays part of its line and is styled with it. A last line without one ends
        // with the range.
        qsizetype lineEnd = bytes.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = bytes.size();
        else
            ++lineEnd;
        const QByteArray line = bytes.mid(lineStart, lineEnd - lineStart);
        const auto scheme = static_cast<qsizetype>(
            proxyScheme(std::string_view(line.constData(), static_cast<size_t>(line.size())))
                .size());
        qsizetype at = 0;
        if (scheme > 0) {
            setStyling(static_cast<int>(scheme), Scheme);
            at = scheme;
        }
        while (at < line.size()) {
            const int style = styleOf(line[at]);
            qsizetype run = at + 1;
            while (run < line.size() && styleOf(line[run]) == style)
                ++run;
            setStyling(static_cast<int>(run - at), style);
            at = run;
        }
        lineStart = lineEnd;
    }
}

} // namespace pollinet::gui
