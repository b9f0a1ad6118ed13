// Reads arbitrary bytes as each file the tool reads outside the HTML parser: URL list CSV, text in
// any encoding, settings.ini and a version block. The first byte picks the CSV separator. Besides
// sanitizer findings it checks that the CSV written from what was read reads back the same, that
// a settings document written out reads back to the same document, and that decoded text is UTF-8.
#include "core/common/Error.h"
#include "core/common/Text.h"
#include "core/common/Utf8.h"
#include "core/services/VersionBlock.h"
#include "core/settings/IniDocument.h"
#include "core/urllist/TextDecoding.h"
#include "core/urllist/UrlListCsv.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace pollinet;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// The lines KaydetUrlList writes, without the byte-order mark.
std::string csvText(const std::vector<TMyRecord>& records, char separator)
{
    std::string text;
    for (const auto& record : records) {
        for (int i = 1; i < RecordFieldCount; ++i) {
            if (i > 1)
                text += separator;
            text += CsvQuote(record.field(i), separator);
        }
        text += CRLF;
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    char separator = data[0] % 2 ? ';' : ',';
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<TMyRecord> records = ParseUrlListCsv(input, separator);
    for (const auto& record : records)
        check(record.FDurum == StatusNew, "status of a loaded item");
    check(ParseUrlListCsv(csvText(records, separator), separator) == records, "CSV round trip");
    SplitCsvLine(input, separator);

    for (TextEncoding encoding : { TextEncoding::Utf8, TextEncoding::Ansi }) {
        try {
            check(isValidUtf8(DecodeText(std::string(input), encoding)), "decoded text is UTF-8");
        } catch (const Error&) {
        }
    }

    try {
        std::string written = IniDocument::Parse(input).Serialize();
        check(IniDocument::Parse(written).Serialize() == written, "settings round trip");
    } catch (const Error&) {
    }

    if (auto block = VersionBlock::Parse(input)) {
        block->Query("\\VarFileInfo\\Translation\\");
        block->Query("\\");
    }
    return 0;
}
