#pragma once

#include "core/settings/IniDocument.h"
#include "core/settings/SettingKeyKinds.h"

#include <string>
#include <string_view>

namespace pollinet {

inline constexpr const char* SettingsFileName = "settings.ini";

// The settings document of the settings folder (chooseSettingsFolder), written through. Every write
// changes the document and saves the whole file at once; a failed save raises Error with the
// system's message and the document keeps the new value for the next save. Used on the UI thread.
class SettingsStore {
public:
    // Loads settingsFolder + "settings.ini". A missing file gives an empty document; a file that
    // cannot be read or is not valid UTF-8 is deleted and the document starts empty.
    static SettingsStore open(const std::string& settingsFolder);

    // The options of a settings file for a front end that must not change it (the headless
    // runner): a missing file gives an empty document, a bad one raises and stays untouched, and
    // writes change only the document in memory.
    static SettingsStore loadCopy(const std::string& fileName);

    const std::string& fileName() const { return fileName_; }

    // The stored text of any key, verbatim; empty when absent.
    template <class Key> std::string readText(const Key& key) const { return text(key.name); }
    // Stores the text as it is (a spin box's text, say) and saves.
    template <class Key> void writeText(const Key& key, std::string_view value)
    {
        write(key.name, value);
    }

    bool read(const SwitchKey& key) const;
    void write(const SwitchKey& key, bool on);

    int read(const IntegerKey& key) const;
    void write(const IntegerKey& key, int value);

    std::string read(const AddressKey& key) const;

    template <class Choice, std::size_t Count> Choice read(const WordKey<Choice, Count>& key) const
    {
        std::string stored = text(key.name);
        for (std::size_t i = 0; i < Count; ++i)
            if (stored == key.words[i])
                return static_cast<Choice>(i);
        return key.fallback;
    }
    template <class Choice, std::size_t Count>
    void write(const WordKey<Choice, Count>& key, Choice choice)
    {
        write(key.name, key.words[static_cast<std::size_t>(choice)]);
    }

    // Writes the whole document to the file.
    void save() const;

private:
    explicit SettingsStore(std::string fileName, IniDocument document, bool saves = true);

    std::string text(const char* name) const;
    void write(const char* name, std::string_view value);

    std::string fileName_;
    IniDocument document_;
    bool saves_;
};

// The words a switch is stored as.
inline constexpr const char* SwitchOn = "ON";
inline constexpr const char* SwitchOff = "OFF";

} // namespace pollinet
