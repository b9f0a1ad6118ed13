#include "gui/GraphicalSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pollinet::gui {

namespace {

// The environment's names for a display or a platform that are set, as NAME=value, joined.
std::string displaySettings()
{
    std::string settings;
    for (const char* name : { "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY" })
        if (const char* value = std::getenv(name); value && *value)
            settings += (settings.empty() ? "" : ", ") + std::string(name) + "=" + value;
    return settings;
}

// Qt's -platform NAME among the arguments.
bool choosesPlatform(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

[[noreturn]] void endWithoutWindow(const std::string& why)
{
    std::fprintf(stderr,
        "pollinet: the window needs a graphical session: %s. Start pollinet in a desktop "
        "session; pollinet-run runs URL lists without one.\n",
        why.c_str());
    std::fflush(stderr);
    // Qt is midway through making the application object: nothing of it is taken down.
    std::_Exit(1);
}

QtMessageHandler messagesBefore = nullptr;

// Qt ends the program on a platform it cannot open; every other message goes on as before.
void onMessageWhileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::string settings = displaySettings();
        endWithoutWindow(
            "no display could be opened" + (settings.empty() ? "" : " (" + settings + ")"));
    }
    messagesBefore(type, context, text);
}

} // namespace

std::unique_ptr<QApplication> openApplication(int& argc, char** argv)
{
    if (displaySettings().empty() && !choosesPlatform(argc, argv))
        endWithoutWindow("there is none here (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    messagesBefore = qInstallMessageHandler(onMessageWhileOpening);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(messagesBefore);
    return application;
}

} // namespace pollinet::gui
