/*
 * Turns INI text into sections and entries, lets callers read and change values, and writes the
 * text back. parse fills sections_ in file order, value and setValue search it through
 * findSection, and serialize walks it in the same order. Values are held decoded in memory:
 * decodeValue runs while parsing and encodeValue while writing, so a value with line breaks still
 * takes a single line in the file.
 */
#include "core/settings/IniDocument.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/Text.h"
#include "core/common/TextDecoding.h"
#include "core/common/Utf8.h"

#include <algorithm>

namespace pollinet {

namespace {

// A value holding a line break would end its line early and let the rest be read as further keys.
// Such values, and values that begin with the mark itself, are written as the mark followed by
// the value with '%', CR, LF and the mark percent-encoded. Every other value is written as it is.
constexpr char EncodedMark = '\x01';

// A value that starts with the mark must be encoded too, or decodeValue would take it for an
// encoded one.
bool needsEncoding(std::string_view value)
{
    return (!value.empty() && value.front() == EncodedMark)
        || value.find_first_of("\r\n") != std::string_view::npos;
}

std::string encodeValue(std::string_view value)
{
    if (!needsEncoding(value))
        return std::string(value);
    std::string out(1, EncodedMark);
    for (char c : value) {
        switch (c) {
        // Without this escape a literal "%0D" in the value would read back as a carriage return;
        // it is written as "%250D".
        case '%':
            out += "%25";
            break;
        case '\r':
            out += "%0D";
            break;
        case '\n':
            out += "%0A";
            break;
        case EncodedMark:
            out += "%01";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Works left to right and never rescans its output, so after the mark "%250D" gives "%" and then
// "0D".
std::string decodeValue(std::string_view text)
{
    if (text.empty() || text.front() != EncodedMark)
        return std::string(text);
    static constexpr std::pair<std::string_view, char> Escapes[]
        = { { "%25", '%' }, { "%0D", '\r' }, { "%0A", '\n' }, { "%01", EncodedMark } };
    std::string out;
    for (size_t i = 1; i < text.size(); ++i) {
        auto escape = std::find_if(std::begin(Escapes), std::end(Escapes),
            [&](const auto& e) { return text.substr(i).starts_with(e.first); });
        // Text that starts no known escape, a lone '%' included, is copied as it is.
        if (escape == std::end(Escapes)) {
            out += text[i];
            continue;
        }
        out += escape->second;
        // The loop's own ++i covers the last character: an escape at i = 4 moves i to 6, then 7.
        i += escape->first.size() - 1;
    }
    return out;
}

} // namespace

IniDocument IniDocument::parse(std::string_view bytes)
{
    // Left in place, the byte-order mark would stand before the first "[" and keep that section
    // line from being recognised.
    if (bytes.starts_with(Utf8Bom))
        bytes.remove_prefix(Utf8Bom.size());
    if (!isValidUtf8(bytes))
        throw Error(errorkind::Encoding,
            "No mapping for the Unicode character exists in the target multi-byte code page");
    IniDocument document;
    // Points into sections_, whose elements may move when it grows; it is reassigned by each
    // emplace_back, so it stays valid.
    Section* section = nullptr;
    for (const auto& line : splitLines(bytes)) {
        std::string_view text = trimmed(line);
        if (text.empty())
            continue;
        // "[a=b]" is the key "[a" rather than a section, so every key reads back as a key.
        if (text.front() == '[' && text.back() == ']' && text.find('=') == std::string_view::npos) {
            // The first and last characters differ, so there are at least two and the subtraction
            // cannot wrap; "[]" gives an empty name.
            std::string_view name = text.substr(1, text.size() - 2);
            // A section name met again, in whatever case, continues the first section of that
            // name.
            section = document.findSection(name);
            if (!section)
                section = &document.sections_.emplace_back(Section { std::string(name), {} });
            continue;
        }
        if (!section)
            continue;
        // The first equals sign splits the line, so "a=b=c" gives the key "a" and the value "b=c".
        size_t equals = line.find('=');
        if (text.front() == ';' || equals == std::string::npos) {
            section->entries.push_back({ std::string(text), "", false });
            continue;
        }
        // The key is trimmed but the value is cut from the untrimmed line to keep its spaces: "k =
        // v" gives "k" and " v".
        section->entries.push_back({ std::string(trimmed(std::string_view(line).substr(0, equals))),
            decodeValue(std::string_view(line).substr(equals + 1)), true });
    }
    return document;
}

std::string IniDocument::serialize() const
{
    std::string out(Utf8Bom);
    for (const auto& section : sections_) {
        out += '[';
        out += section.name;
        out += ']';
        out += CRLF;
        for (const auto& entry : section.entries) {
            out += entry.name;
            if (entry.isKey) {
                out += '=';
                out += encodeValue(entry.value);
            }
            out += CRLF;
        }
        out += CRLF;
    }
    return out;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const
{
    const Section* found = findSection(section);
    if (!found)
        return std::nullopt;
    // Parsing keeps duplicate keys as separate entries; the first one wins here, and setValue
    // changes that same one.
    for (const auto& entry : found->entries)
        if (entry.isKey && equalsNoCase(entry.name, key))
            return entry.value;
    return std::nullopt;
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    Section* found = findSection(section);
    if (!found)
        found = &sections_.emplace_back(Section { std::string(section), {} });
    for (auto& entry : found->entries) {
        if (entry.isKey && equalsNoCase(entry.name, key)) {
            // The key keeps its position and the spelling it already has.
            entry.value = value;
            return;
        }
    }
    found->entries.push_back({ std::string(key), std::string(value), true });
}

IniDocument::Section* IniDocument::findSection(std::string_view name)
{
    auto it = std::find_if(sections_.begin(), sections_.end(),
        [&](const Section& s) { return equalsNoCase(s.name, name); });
    return it == sections_.end() ? nullptr : &*it;
}

const IniDocument::Section* IniDocument::findSection(std::string_view name) const
{
    // The cast lets both overloads share one search, which changes nothing.
    return const_cast<IniDocument*>(this)->findSection(name);
}

} // namespace pollinet
