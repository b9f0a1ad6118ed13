#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// An INI text held in memory: sections and keys in the order first added, names matched without
// regard to ASCII case, values kept exactly. Lines that are not "key=value" (comments and the like)
// stay in their section and are written back as they were; lines before the first section are
// dropped.
class IniDocument {
public:
    // Raises Error(errorkind::Encoding, ...) when the bytes (after an optional UTF-8 byte-order
    // mark) are not valid UTF-8.
    static IniDocument parse(std::string_view bytes);

    // UTF-8 with a byte-order mark: per section its "[name]" line, one "key=value" line per key and
    // one empty line, every line ended by CR LF.
    std::string serialize() const;

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Replaces the key's value, or adds the key (and its section) at the end.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

private:
    struct Entry {
        std::string name; // the whole line when IsKey is false
        std::string value;
        bool isKey = true;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;

    std::vector<Section> sections_;
};

} // namespace pollinet
