/*
 * Works out where the user's configuration, data and documents lie and which folder holds the
 * settings. The XDG lookups share one helper that falls back to the home folder, and the documents
 * lookup reads its file from the configuration folder found that way. chooseSettingsFolder takes
 * the configuration folder as a parameter and touches the disk only to test folders and create the
 * chosen one.
 */
#include "core/settings/SettingsFolder.h"

#include "core/common/FileContent.h"
#include "core/common/FileSystem.h"
#include "core/common/Text.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace pollinet {

namespace {

std::string homeFolder()
{
    // An empty HOME counts as unset; the account database is asked next, and "/" is the last
    // resort.
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? entry->pw_dir : "/";
}

std::string xdgFolder(const char* variable, const char* fallbackUnderHome)
{
    const char* value = std::getenv(variable);
    // A relative or empty value is passed over, as the XDG specification asks.
    if (value && value[0] == '/')
        return value;
    return withTrailingSlash(homeFolder()) + fallbackUnderHome;
}

} // namespace

std::string userConfigHome()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string userDataHome()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string userDocumentsFolder()
{
    const std::string home = homeFolder();
    std::string text;
    try {
        // An unreadable file leaves the text empty, so the loop finds nothing and the fallback
        // below applies.
        text = readFileBytes(withTrailingSlash(userConfigHome()) + "user-dirs.dirs");
    } catch (const std::exception&) {
    }
    constexpr std::string_view Name = "XDG_DOCUMENTS_DIR=\"";
    for (const std::string& line : splitLines(text)) {
        std::string_view entry = trimmed(line);
        if (!entry.starts_with(Name) || !entry.ends_with('"'))
            continue;
        // Cuts off the name with its opening quote and the closing quote. With home "/home/me",
        // the value "$HOME/Papers" loses its first five characters and becomes "/home/me/Papers".
        std::string_view value = entry.substr(Name.size(), entry.size() - Name.size() - 1);
        std::string folder
            = value.starts_with("$HOME") ? home + std::string(value.substr(5)) : std::string(value);
        if (folder.starts_with('/'))
            return folder;
    }
    return withTrailingSlash(home) + "Documents";
}

bool isInstalledProgramFolder(const std::string& executableFolder)
{
    std::string folder = executableFolder;
    // Without this "/usr/bin/" would give an empty last name instead of "bin". The size test keeps
    // "/" itself from becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    size_t slash = folder.rfind('/');
    std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    return name == "bin" && isDirectory(folder + "/../share/pollinet");
}

std::string chooseSettingsFolder(const std::string& executableFolder, const std::string& configHome,
    const std::string& company, const std::string& product)
{
    if (!isInstalledProgramFolder(executableFolder) && isDirectoryWritable(executableFolder))
        return withTrailingSlash(executableFolder);
    std::string folder
        = withTrailingSlash(withTrailingSlash(withTrailingSlash(configHome) + company) + product);
    // A fresh account may not have the configuration folder itself yet.
    createDirectories(folder);
    return folder;
}

} // namespace pollinet
