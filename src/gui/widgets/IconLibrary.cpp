/*
 * Maps the program's icon names to pictures through one table, which also fixes the set of known
 * names. A lookup has three outcomes that the callers rely on: a null pointer for an unknown name,
 * an empty string for a known name without a theme counterpart, and otherwise the theme's name.
 * Functions that hand out a resource path or a bundled picture register the resources first,
 * because the paths resolve only after that.
 */
#include "gui/widgets/IconLibrary.h"

#include <QFile>
#include <QHash>

#include <utility>

// The resources live in this static library: register them before the first lookup, since the
// linker keeps only what is referenced.
static void registerResources()
{
    // The static's initializer runs once, on the first call. The function stands outside the
    // namespace because Q_INIT_RESOURCE cannot be used inside one.
    static const bool registered = [] {
        Q_INIT_RESOURCE(pollinet);
        return true;
    }();
    (void)registered;
}

namespace pollinet::gui {

namespace {

// Our name, then the closest freedesktop icon name (empty: none fits).
const std::pair<const char*, const char*> IconNames[] = {
    { "exit", "application-exit" },
    { "help", "help-contents" },
    { "feedback", "mail-message-new" },
    { "about", "help-about" },
    { "copy", "edit-copy" },
    { "paste", "edit-paste" },
    { "stop", "process-stop" },
    { "folder32", "folder" },
    { "add", "list-add" },
    { "delete32", "edit-delete" },
    { "folder48", "folder-open" },
    { "page_white", "text-x-generic" },
    { "save48", "document-save" },
    { "sign-right", "go-next" },
    { "sign-right-gray", "" },
    { "check-icon", "" },
    { "exclamation", "dialog-warning" },
    { "html", "text-html" },
    { "server_go", "network-server" },
    { "cookies", "" },
    { "error", "dialog-error" },
    { "world", "applications-internet" },
    { "server_edit", "" },
    { "like", "" },
    { "dislike", "" },
    { "send", "mail-send" },
    { "arrow-down", "go-down" },
};

const char* lookUpThemeName(const QString& name)
{
    for (const auto& [ours, theirs] : IconNames)
        if (name == QLatin1String(ours))
            return theirs;
    return nullptr;
}

QString bundledPath(const QString& name)
{
    return QStringLiteral(":/pollinet/icons/%1.svg").arg(name);
}

} // namespace

QIcon IconLibrary::icon(const QString& name)
{
    const char* theme = lookUpThemeName(name);
    if (!theme)
        return {};
    QIcon ours = bundledIcon(name);
    // "save48" asks the theme for "document-save" and falls back to our picture if the theme lacks
    // it; "cookies" has an empty theme name and goes straight to ours.
    return *theme ? QIcon::fromTheme(QLatin1String(theme), ours) : ours;
}

QIcon IconLibrary::bundledIcon(const QString& name)
{
    registerResources();
    if (!lookUpThemeName(name))
        return {};
    return QIcon(bundledPath(name));
}

QString IconLibrary::themeName(const QString& name)
{
    const char* theme = lookUpThemeName(name);
    // An unknown name and one without a theme icon both come back empty, so isEmpty() cannot tell
    // them apart.
    return theme ? QLatin1String(theme) : QString();
}

QStringList IconLibrary::names()
{
    QStringList all;
    for (const auto& entry : IconNames)
        all << QLatin1String(entry.first);
    return all;
}

QString IconLibrary::applicationIconPath()
{
    registerResources();
    return QStringLiteral(":/pollinet/pollinet.svg");
}

QString IconLibrary::logoPath()
{
    registerResources();
    return QStringLiteral(":/pollinet/logo.svg");
}

QString IconLibrary::catPath()
{
    registerResources();
    return QStringLiteral(":/pollinet/cat.svg");
}

} // namespace pollinet::gui
