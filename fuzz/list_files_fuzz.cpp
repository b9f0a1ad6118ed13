// Reads arbitrary bytes as each file the tool reads outside the HTML parser: URL list CSV, text in
// any encoding, settings.ini and a version block. The first byte picks the CSV separator. Besides
// sanitizer findings it checks that the CSV written from what was read reads back the same, that
// a settings document written out reads back to the same document, and that decoded text is UTF-8.
#include "FuzzCheck.h"

#include "core/common/Error.h"
#include "core/common/Text.h"
#include "core/common/TextDecoding.h"
#include "core/common/Utf8.h"
#include "core/services/VersionBlock.h"
#include "core/settings/IniDocument.h"
#include "core/urllist/UrlListCsv.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace pollinet;

namespace {

// The lines saveUrlListCsv writes, without the byte-order mark.
std::string csvText(const UrlItemList& items, char separator)
{
    std::string text;
    for (size_t row = 0; row < items.size(); ++row) {
        for (int i = 0; i < ItemFieldCount; ++i) {
            if (i > 0)
                text += separator;
            text += quoteCsvField(items[row].field(i), separator);
        }
        text += CRLF;
    }
    return text;
}

bool sameItems(const UrlItemList& a, const UrlItemList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t row = 0; row < a.size(); ++row) {
        if (a.status(row) != b.status(row))
            return false;
        for (int i = 0; i < ItemFieldCount; ++i)
            if (a[row].field(i) != b[row].field(i))
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    char separator = data[0] % 2 ? ';' : ',';
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

    UrlItemList items = parseUrlListCsv(input, separator);
    for (size_t row = 0; row < items.size(); ++row)
        check(items.status(row) == ItemStatus::New, "status of a loaded item");
    check(
        sameItems(parseUrlListCsv(csvText(items, separator), separator), items), "CSV round trip");
    splitCsvLine(input, separator);

    for (TextEncoding encoding : { TextEncoding::Utf8, TextEncoding::Ansi }) {
        try {
            check(isValidUtf8(decodeText(std::string(input), encoding)), "decoded text is UTF-8");
        } catch (const Error&) {
        }
    }

    try {
        std::string written = IniDocument::parse(input).serialize();
        check(IniDocument::parse(written).serialize() == written, "settings round trip");
    } catch (const Error&) {
    }

    if (auto block = VersionBlock::parse(input)) {
        block->query("\\VarFileInfo\\Translation\\");
        block->query("\\");
    }
    return 0;
}
