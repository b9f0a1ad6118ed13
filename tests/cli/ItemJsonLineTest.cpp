/*
 * Builds one failed item by hand and lets Python parse its JSON line, so that the escaping is
 * judged by an independent reader.
 */
#include "ScaleRunnerFixture.h"

#include "cli/ItemJsonLine.h"

using namespace pollinet;
using namespace pollinet::test;

TEST(ItemJsonLine, invalid_utf8_becomes_replacement_characters_that_python_reads)
{
    TempDir dir;
    UrlItem item;
    item.url = "http://h.example/\xC3";
    item.keys[2] = "k\xFF";
    // The explicit length keeps the NUL; a plain literal would end at "v".
    item.values[2] = std::string("v\0w", 3);
    ItemReport report;
    report.status = ItemStatus::Failed;
    report.errorKind = "ESocketError";
    // A sequence cut short after two bytes becomes one replacement character, while the two stray
    // bytes in the result below become one each.
    report.errorMessage = "reset \xE2\x82";
    report.result = "\xF0\x9F\x98\x80 ok \xC0\xAF";
    UrlItemList list;
    list.append(item);
    writeFile(dir.file("line.jsonl"), cli::itemJsonLine(7, list[0], report) + "\n");
    EXPECT_EQ(pythonJsonLines(dir.file("line.jsonl"),
                  "[o['position'], o['url'], o['parameters'], o['error_message'], "
                  "o['result'], 'proxy' in o, 'http_status' in o]"),
        std::vector<std::string> {
            "[7, 'http://h.example/\\ufffd', [{'key': 'k\\ufffd', 'value': 'v\\x00w'}], "
            "'reset \\ufffd', '\\U0001f600 ok \\ufffd\\ufffd', False, False]" });
}
