#pragma once

#include "core/settings/ListProtection.h"

#include <optional>
#include <string>
#include <vector>

namespace pollinet {

// A list remembered beside settings.ini while its Remember switch (the Settings menu's) is on.
struct RememberedList {
    const char* fileName;
};

inline constexpr RememberedList RememberedUrlList { "urllist.csv" };
inline constexpr RememberedList RememberedProxyList { "proxylist.txt" };
inline constexpr RememberedList RememberedCookieList { "cookielist.txt" };
inline constexpr RememberedList RememberedCustomHeaders { "customheaders.txt" };

// The three editor lists, protected for the current user. Used on the UI thread.
class RememberedEditorLists {
public:
    RememberedEditorLists(std::string settingsFolder, ListProtection protection);

    std::string filePath(const RememberedList& list) const;

    // The editor's lines, or nothing when the file is missing. A file without the protection
    // header is read as plain text (UTF-8, else ANSI, a byte-order mark deciding). Raises
    // Error(errorkind::Protection, ...) naming the file and why when it bears the header but
    // cannot be opened (it is never shown as text then), and raises when the file cannot be read
    // or is not a regular file (a named pipe, a device: left as it is).
    std::optional<std::vector<std::string>> load(const RememberedList& list) const;

    // Writes the lines as UTF-8 text with a byte-order mark and CR LF after every line, protected,
    // in a file only the owner can read. A protected file there that cannot be opened is never
    // replaced: it is moved aside first, to the first free name of "<file>.unreadable",
    // "<file>.unreadable-2", ..., which is answered. Raises when that fails; the file is then
    // as it was.
    std::optional<std::string> save(
        const RememberedList& list, const std::vector<std::string>& lines) const;

private:
    std::string folder_;
    ListProtection protection_;
};

// Reset to Defaults: deletes "settings.ini", "cookielist.txt", "proxylist.txt",
// "customheaders.txt" and "urllist.csv" from the folder, in that order, passing over any that
// cannot be deleted.
void deleteSettingsFiles(const std::string& settingsFolder);

} // namespace pollinet
