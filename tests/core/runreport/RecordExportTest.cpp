#include "core/runreport/RecordExport.h"

#include <gtest/gtest.h>

using namespace pollinet;

TEST(RecordExport, writes_the_rows_given_in_their_order_as_csv_and_json_lines)
{
    UrlItemList list;
    for (const char* url : { "http://a.example/", "http://b.example/x,y" }) {
        UrlItem item;
        item.url = url;
        list.append(item);
    }
    RunRecordTable table(list.snapshot());
    ItemReport ok;
    ok.position = 0;
    ok.status = ItemStatus::Ok;
    ok.httpStatus = 200;
    ok.elapsedMs = 12;
    ok.connectMs = 1;
    ok.firstByteMs = 10;
    ok.bytesReceived = 100;
    ok.bytesOnWire = 180;
    ok.contentType = "text/html";
    ok.finalUrl = "http://a.example/";
    table.add(ok, 0);
    ItemReport failed;
    failed.position = 1;
    failed.status = ItemStatus::Failed;
    failed.errorKind = "ESocketError";
    failed.errorMessage = "Connection \"refused\"";
    failed.elapsedMs = 3;
    table.add(failed, 0);

    EXPECT_EQ(recordsAsCsv(table, { 1, 0 }, ','),
        "\xEF\xBB\xBFposition,url,status,http_status,elapsed_ms,connect_ms,first_byte_ms,"
        "bytes_decoded,bytes_on_wire,content_type,final_url,redirects,proxy,error_kind,"
        "error_message\r\n"
        "1,\"http://b.example/x,y\",FAILED,,3,,,0,0,,\"http://b.example/x,y\",0,,ESocketError,"
        "\"Connection \"\"refused\"\"\"\r\n"
        "0,http://a.example/,OK,200,12,1,10,100,180,text/html,http://a.example/,0,,,\r\n");
    EXPECT_EQ(recordsAsJsonLines(table, { 0, 1 }),
        "{\"position\":0,\"url\":\"http://a.example/\",\"status\":\"OK\",\"http_status\":200,"
        "\"elapsed_ms\":12,\"connect_ms\":1,\"first_byte_ms\":10,\"bytes_decoded\":100,"
        "\"bytes_on_wire\":180,\"content_type\":\"text/html\",\"final_url\":\"http://a.example/\","
        "\"redirects\":0}\n"
        "{\"position\":1,\"url\":\"http://b.example/x,y\",\"status\":\"FAILED\",\"elapsed_ms\":3,"
        "\"bytes_decoded\":0,\"bytes_on_wire\":0,\"final_url\":\"http://b.example/x,y\","
        "\"redirects\":0,\"error_kind\":\"ESocketError\","
        "\"error_message\":\"Connection \\\"refused\\\"\"}\n");
}
