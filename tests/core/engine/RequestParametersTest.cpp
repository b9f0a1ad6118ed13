/*
 * Checks how text is escaped for a query and how an item's key and value slots become request
 * parameters. A UrlItem goes through test::listOf, and buildRequestParameters turns the list entry
 * into an encoded query string and a vector of plain key=value fields.
 */
#include "core/engine/RequestParameters.h"
#include "core/common/PercentEncoding.h"
#include "support/ItemLists.h"

#include <gtest/gtest.h>

using namespace pollinet;

TEST(RequestParameters, enc_keeps_the_safe_set_and_escapes_the_rest_as_utf8)
{
    // Escapes use uppercase hex and work on bytes, so the three UTF-8 bytes of the euro sign give
    // three escapes. A space becomes "+", not "%20".
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {
        { "apple pie", "apple+pie" },
        { "en/us", "en%2Fus" },
        { "\xc3\xa7", "%C3%A7" }, // c with cedilla
        { "~", "%7E" },
        { "*@!$'()-._", "*@!$'()-._" },
        { " ", "+" },
        { "a&b=c?d#e%", "a%26b%3Dc%3Fd%23e%25" },
        { "\t\x7f", "%09%7F" },
        { "\xe2\x82\xac", "%E2%82%AC" }, // euro sign
        { "AZaz09", "AZaz09" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(encodeQueryComponent(c.text), c.encoded);
    }
}

TEST(RequestParameters, used_slots_build_the_query_and_the_unencoded_form_fields)
{
    UrlItem twoSlots;
    twoSlots.keys[0] = "q";
    twoSlots.values[0] = "apple pie";
    twoSlots.keys[1] = "lang";
    twoSlots.values[1] = "en/us";
    auto p = buildRequestParameters(test::listOf({ twoSlots })[0]);
    EXPECT_EQ(p.encoded, "q=apple+pie&lang=en%2Fus");
    // The form fields keep the space and the slash that the query string escapes.
    EXPECT_EQ(p.formFields, (std::vector<std::string> { "q=apple pie", "lang=en/us" }));
}

TEST(RequestParameters, separator_comes_before_every_slot_from_two_on_even_after_empty_ones)
{
    // The separator depends on the slot's number, not on whether anything was written before it. A
    // key in slot 3 alone therefore gives "&k=v", with a leading "&".
    struct Case {
        const char* name;
        std::function<void(UrlItem&)> fill;
        const char* encoded;
        std::vector<std::string> formFields;
    } cases[] = {
        { "no keys", [](UrlItem&) {}, "", {} },
        { "only slot 3",
            [](UrlItem& r) {
                r.keys[2] = "k";
                r.values[2] = "v";
            },
            "&k=v", { "k=v" } },
        { "key of one space",
            [](UrlItem& r) {
                // A space is not an empty key: the slot counts as used and its key is encoded as
                // "+".
                r.keys[0] = " ";
                r.values[0] = "x";
            },
            "+=x", { " =x" } },
        { "empty key with a value is skipped",
            [](UrlItem& r) {
                // A value without a key is dropped, while a key without a value is kept as "b=".
                r.values[0] = "lost";
                r.keys[1] = "b";
                r.values[1] = "";
            },
            "&b=", { "b=" } },
        { "slot 10",
            [](UrlItem& r) {
                // Index 9 is slot 10, as slots are counted from one in the case names.
                r.keys[9] = "z";
                r.values[9] = "9";
            },
            "&z=9", { "z=9" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UrlItem record;
        c.fill(record);
        auto p = buildRequestParameters(test::listOf({ record })[0]);
        EXPECT_EQ(p.encoded, c.encoded);
        EXPECT_EQ(p.formFields, c.formFields);
    }
}
