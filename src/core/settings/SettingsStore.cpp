#include "core/settings/SettingsStore.h"

#include "core/common/Error.h"
#include "core/common/FileContent.h"
#include "core/common/FileSystem.h"
#include "core/common/Text.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace pollinet {

namespace {

// A missing file reads as an empty document; anything else that goes wrong raises.
IniDocument load(const std::string& fileName, FileKinds kinds)
{
    struct stat st { };
    if (::lstat(fileName.c_str(), &st) != 0 && errno == ENOENT)
        return {};
    return IniDocument::parse(readFileBytes(fileName, kinds));
}

} // namespace

SettingsStore::SettingsStore(std::string fileName, IniDocument document, bool saves)
    : fileName_(std::move(fileName))
    , document_(std::move(document))
    , saves_(saves)
{
}

SettingsStore SettingsStore::loadCopy(const std::string& fileName)
{
    return SettingsStore(fileName, load(fileName, FileKinds::Any), false);
}

SettingsStore SettingsStore::open(const std::string& settingsFolder)
{
    std::string fileName = withTrailingSlash(settingsFolder) + SettingsFileName;
    // Only a regular file: opening a named pipe there would wait for ever for a writer.
    try {
        return SettingsStore(fileName, load(fileName, FileKinds::RegularOnly));
    } catch (const Error&) {
        ::unlink(fileName.c_str());
    }
    // Should the file survive the delete, the options stay at their defaults and the first save
    // reports why the file cannot be written.
    try {
        return SettingsStore(fileName, load(fileName, FileKinds::RegularOnly));
    } catch (const Error&) {
        return SettingsStore(fileName, {});
    }
}

std::string SettingsStore::text(const char* name) const
{
    return document_.value(SettingsSection, name).value_or("");
}

void SettingsStore::write(const char* name, std::string_view value)
{
    // Changed before saving, so the new value is kept in memory when the save raises.
    document_.setValue(SettingsSection, name, value);
    save();
}

void SettingsStore::save() const
{
    if (!saves_)
        return;
    writeFileBytes(fileName_, document_.serialize());
}

bool SettingsStore::read(const SwitchKey& key) const
{
    std::string stored = text(key.name);
    // Compares with the word opposite to the default, so absent or odd text gives the default:
    // "on" in small letters reads as off for a switch that defaults to off.
    return key.fallback ? stored != SwitchOff : stored == SwitchOn;
}

void SettingsStore::write(const SwitchKey& key, bool on)
{
    write(key.name, on ? SwitchOn : SwitchOff);
}

int SettingsStore::read(const IntegerKey& key) const
{
    std::string stored = text(key.name);
    std::string_view digits(stored);
    // from_chars accepts a minus sign but no plus, so one plus is removed: "+50" reads as 50.
    // "+-5" keeps its plus and therefore fails to parse.
    if (digits.starts_with('+') && !digits.starts_with("+-"))
        digits.remove_prefix(1);
    long long value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be a number that fits an int; "100ms" stops before the end and gives the
    // default, as does a number too large for long long.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()
        || value < INT_MIN || value > INT_MAX)
        return key.fallback;
    return static_cast<int>(value);
}

void SettingsStore::write(const IntegerKey& key, int value)
{
    write(key.name, std::to_string(value));
}

std::string SettingsStore::read(const AddressKey& key) const
{
    std::string stored = text(key.name);
    return isBlank(stored) ? key.fallback : std::string(trimmed(stored));
}

} // namespace pollinet
