#include "core/settings/RememberedLists.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/FileContent.h"
#include "core/common/FileSystem.h"
#include "core/common/Text.h"
#include "core/common/TextDecoding.h"
#include "core/settings/SettingsStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pollinet {

namespace {

// Renames the file unless something of the new name exists; false then.
bool renameUnlessTaken(const std::string& from, const std::string& to)
{
    // The kernel checks for the new name and renames in one step, so a file created in between is
    // not overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Copied at once, because later calls may overwrite errno.
    int error = errno;
    // A file system that cannot rename without replacing: looked at first, then renamed.
    if (error == EINVAL) {
        struct stat st { };
        // lstat does not follow links, so a dangling symbolic link also counts as a taken name.
        if (::lstat(to.c_str(), &st) == 0)
            return false;
        if (::rename(from.c_str(), to.c_str()) == 0)
            return true;
        error = errno;
    }
    if (error == EEXIST)
        return false;
    throw Error(errorkind::FileCreate,
        "Cannot move \"" + from + "\" to \"" + to + "\". " + std::strerror(error) + ".");
}

std::string moveAside(const std::string& fileName)
{
    // Moves on to the next number only when a name is taken; another failure raises and so ends
    // the loop. With "proxylist.txt.unreadable" already there, the second pass answers
    // "proxylist.txt.unreadable-2".
    for (int number = 1;; ++number) {
        std::string aside = fileName + ".unreadable";
        if (number > 1)
            aside += "-" + std::to_string(number);
        if (renameUnlessTaken(fileName, aside))
            return aside;
    }
}

// Whether the file bears the protection header but cannot be opened with this protection.
bool isUnreadableProtected(const std::string& fileName, const ListProtection& protection)
{
    std::string bytes;
    try {
        bytes = readFileBytes(fileName, FileKinds::RegularOnly);
    } catch (const Error&) {
        return false; // missing, or not ours to judge: writing reports what stands in the way
    }
    if (!ListProtection::isProtected(bytes))
        return false;
    try {
        protection.unprotect(bytes);
        return false;
    } catch (const Error&) {
        return true;
    }
}

} // namespace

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
    // Never a pipe, which would hold start-up until something writes to it.
    std::string bytes = readFileBytes(fileName, FileKinds::RegularOnly);
    if (!ListProtection::isProtected(bytes))
        return splitLines(decodeTextWithFallback(std::move(bytes)));
    try {
        return splitLines(decodeTextWithFallback(protection_.unprotect(bytes)));
    } catch (const Error& error) {
        throw Error(errorkind::Protection,
            "The list \"" + fileName + "\" cannot be read. " + error.message());
    }
}

std::optional<std::string> RememberedEditorLists::save(
    const RememberedList& list, const std::vector<std::string>& lines) const
{
    std::string plain(Utf8Bom);
    plain += joinLinesCrLf(lines);
    // Protected first: a key that cannot be used leaves everything as it was.
    std::string bytes = protection_.protect(plain);
    std::string fileName = filePath(list);
    std::optional<std::string> aside;
    // Must come before the write, which would replace the old list. When protect has just made a
    // new key, a list under the lost key fails to open here and is moved aside.
    if (isUnreadableProtected(fileName, protection_))
        aside = moveAside(fileName);
    writeFileBytes(fileName, bytes, FileAccess::OwnerOnly);
    return aside;
}

void deleteSettingsFiles(const std::string& settingsFolder)
{
    std::string folder = withTrailingSlash(settingsFolder);
    // The names are fixed, so lists moved aside as ".unreadable" and the key file stay.
    for (const char* name :
        { SettingsFileName, RememberedCookieList.fileName, RememberedProxyList.fileName,
            RememberedCustomHeaders.fileName, RememberedUrlList.fileName })
        ::unlink((folder + name).c_str());
}

} // namespace pollinet
