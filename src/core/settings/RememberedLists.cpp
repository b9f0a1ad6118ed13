#include "core/settings/RememberedLists.h"

#include "core/common/FileContent.h"
#include "core/common/FileSystem.h"
#include "core/common/Text.h"
#include "core/common/TextDecoding.h"
#include "core/settings/SettingsStore.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace pollinet {

RememberedEditorLists::RememberedEditorLists(std::string settingsFolder, ListProtection protection)
    : folder_(withTrailingSlash(settingsFolder))
    , protection_(std::move(protection))
{
}

std::string RememberedEditorLists::filePath(const RememberedList& list) const
{
    return folder_ + list.fileName;
}

std::optional<std::vector<std::string>> RememberedEditorLists::load(
    const RememberedList& list) const
{
    std::string fileName = filePath(list);
    struct stat st { };
    if (::stat(fileName.c_str(), &st) != 0 && errno == ENOENT)
        return std::nullopt;
    std::string bytes = readFileBytes(fileName);
    std::optional<std::string> plain = protection_.unprotect(bytes);
    return splitLines(decodeTextWithFallback(plain ? std::move(*plain) : std::move(bytes)));
}

void RememberedEditorLists::save(
    const RememberedList& list, const std::vector<std::string>& lines) const
{
    std::string plain(Utf8Bom);
    plain += joinLinesCrLf(lines);
    writeFileBytes(filePath(list), protection_.protect(plain), FileAccess::OwnerOnly);
}

void deleteSettingsFiles(const std::string& settingsFolder)
{
    std::string folder = withTrailingSlash(settingsFolder);
    for (const char* name :
        { SettingsFileName, RememberedCookieList.fileName, RememberedProxyList.fileName,
            RememberedCustomHeaders.fileName, RememberedUrlList.fileName })
        ::unlink((folder + name).c_str());
}

} // namespace pollinet
