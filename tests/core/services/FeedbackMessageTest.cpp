/*
 * Checks the pure text steps around sending feedback: validating the address, joining ratings and
 * text, listing the request fields, building the two URLs and judging the answer. No request is
 * made here; strings go in and the exact results are compared.
 */
#include "core/services/FeedbackMessage.h"

#include <gtest/gtest.h>

using namespace pollinet;

TEST(FeedbackMessage, email_check_takes_only_whole_addresses_with_a_dotted_host)
{
    // The host needs a non-empty label, then a dot, then at least one more character, with a
    // letter or digit at the end. So "a..b" passes with label "a" and rest ".b", while
    // ".example.org" fails on its empty first label. An underscore is accepted before the @ but
    // not in the host.
    struct Case {
        const char* address;
        bool valid;
    } cases[] = {
        { "jane.doe+news-1@mail.example.org", true },
        { "A_b.C+d-E@host-1.example", true },
        { "x@a.b", true },
        { "x@a.b-c.d", true },
        { "x@a..b", true }, // dots and hyphens may follow the first dot
        { "x@localhost", false }, // no dot in the host
        { "x@example.", false }, // ends with a dot
        { "x@example.org-", false },
        { "x@.example.org", false },
        { "@example.org", false },
        { "x@@example.org", false },
        { "x y@example.org", false },
        { "x@exam_ple.org", false },
        { "caf\xC3\xA9@example.org", false },
        { "x@example.org\n", false }, // "$" would match before the line feed
        { " x@example.org", false },
        { "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(isValidEmail(c.address), c.valid);
    }
}

TEST(FeedbackMessage, feedback_text_puts_the_ratings_first_each_ended_by_cr)
{
    EXPECT_EQ(feedbackText(true, false, "fine tool"), "I like it!\rfine tool");
    EXPECT_EQ(feedbackText(false, true, "slow"), "I dislike it!\rslow");
    // Without a rating there is no prefix, and line breaks typed by the user stay as they are.
    EXPECT_EQ(feedbackText(false, false, "a\r\nb"), "a\r\nb");
    EXPECT_EQ(feedbackText(true, true, "x"), "I like it!\rI dislike it!\rx");
}

TEST(FeedbackMessage, fields_come_in_order_and_email_only_when_given)
{
    // Values are still raw here: the spaces and the CR are not escaped.
    EXPECT_EQ(feedbackFields("Kelpmar - Pollinet", "1.0", "I like it!\rgood", "a@b.example"),
        (std::vector<std::string> { "cmd=feedback", "appname=Kelpmar - Pollinet", "version=1.0",
            "feedback=I like it!\rgood", "email=a@b.example" }));
    // An empty address drops the field altogether instead of giving "email=".
    EXPECT_EQ(feedbackFields("T", "2.3", "text", ""),
        (std::vector<std::string> { "cmd=feedback", "appname=T", "version=2.3", "feedback=text" }));
}

TEST(FeedbackMessage, only_a_trimmed_upper_case_ok_means_received)
{
    EXPECT_TRUE(isFeedbackReceived("OK"));
    EXPECT_TRUE(isFeedbackReceived("OK\r\n"));
    EXPECT_TRUE(isFeedbackReceived("\n  OK \t\r"));
    EXPECT_FALSE(isFeedbackReceived("ok"));
    EXPECT_FALSE(isFeedbackReceived("Ok"));
    EXPECT_FALSE(isFeedbackReceived("OK."));
    // Trimming touches the ends alone, so a break inside the word still spoils the match.
    EXPECT_FALSE(isFeedbackReceived("O\r\nK"));
    EXPECT_FALSE(isFeedbackReceived("OK OK"));
    EXPECT_FALSE(isFeedbackReceived(""));
}

TEST(FeedbackMessage, endpoints_are_the_host_with_the_service_path)
{
    FeedbackEndpoints endpoints = feedbackEndpoints("feedback.pollinet.example");
    EXPECT_EQ(endpoints.secureUrl, "https://feedback.pollinet.example/php/feedback.php");
    EXPECT_EQ(endpoints.plainUrl, "http://feedback.pollinet.example/php/feedback.php");
    // The host text may carry a port, because the path is simply put after it.
    EXPECT_EQ(
        feedbackEndpoints("127.0.0.1:8080").plainUrl, "http://127.0.0.1:8080/php/feedback.php");
}
