/*
 * Puts two buttons above a log tab: one empties its editor, the other passes the whole log text
 * through copyLogUrlsText to the clipboard. The bar holds a reference to the tab and no text of
 * its own, so the tab must live as long as the buttons can be clicked.
 */
#include "gui/editors/ErrorLogBar.h"

#include "gui/editors/EditorTab.h"
#include "gui/editors/TextEditor.h"
#include "gui/widgets/IconLibrary.h"

#include "core/urllist/ClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>

namespace pollinet::gui {

ErrorLogBar::ErrorLogBar(EditorTab& log, QWidget* parent)
    : QWidget(parent)
    , log_(log)
{
    setObjectName(QStringLiteral("errorLogBar"));
    auto* clear = new QPushButton(
        IconLibrary::icon(QStringLiteral("page_white")), QStringLiteral("Clear Log"), this);
    clear->setObjectName(QStringLiteral("clearLogButton"));
    connect(clear, &QPushButton::clicked, this, &ErrorLogBar::clearLog);
    auto* copy = new QPushButton(
        IconLibrary::icon(QStringLiteral("copy")), QStringLiteral("Copy URLs"), this);
    copy->setObjectName(QStringLiteral("copyLogUrlsButton"));
    copy->setAccessibleDescription(QStringLiteral("Copy URLs of the log"));
    connect(copy, &QPushButton::clicked, this, &ErrorLogBar::copyUrls);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 0);
    row->addWidget(clear);
    row->addWidget(copy);
    row->addStretch(1);
}

void ErrorLogBar::clearLog()
{
    // QScintilla's clear() lifts the read-only state while it works, so this empties a read-only
    // log too.
    log_.editor()->clear();
}

void ErrorLogBar::copyUrls()
{
    // The view below borrows these bytes, so the array must live until copyLogUrlsText returns.
    const QByteArray text = log_.editor()->text().toUtf8();
    const std::string urls = copyLogUrlsText(std::string_view(text.constData(), text.size()));
    QGuiApplication::clipboard()->setText(QString::fromUtf8(urls));
}

} // namespace pollinet::gui
