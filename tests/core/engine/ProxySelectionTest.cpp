/*
 * Checks how proxy lines are labelled, cleared of blanks and handed out in turn. ProxyRotation
 * asks a callback for the line at each pick, so a test can change the editor between picks, and
 * reset has to come first because it sets the range of the rotation.
 */
#include "core/engine/ProxySelection.h"
#include "core/common/Error.h"

#include <gtest/gtest.h>

using namespace pollinet;

TEST(ProxySelection, labels)
{
    ProxyFields proxy { ProxyType::Socks5, "h", "1080", "u", "p" };
    // The fields hold a user and a password, so this also checks that neither gets into the label.
    EXPECT_EQ(proxyLabel(true, proxy), "Proxy: socks5://h:1080");
    EXPECT_EQ(proxyLabel(false, proxy), "Proxy: None");
    EXPECT_EQ(
        proxyLabel(true, ProxyFields { ProxyType::Socks4, "", "0", "", "" }), "Proxy: socks4://:0");
}

TEST(ProxySelection, blank_lines_go_and_others_stay_as_typed)
{
    std::vector<std::string> lines { "a:1", "", "   ", "\t\r", " b:2 ", "c:3" };
    EXPECT_EQ(removeBlankLines(lines), (std::vector<std::string> { "a:1", " b:2 ", "c:3" }));
}

TEST(ProxySelection, rotation_is_strict_and_fails_when_the_line_is_gone)
{
    std::vector<std::string> editor { "a:1", "b:2", "c:3" };
    auto lineAt = [&](std::int32_t i) -> std::optional<std::string> {
        if (static_cast<size_t>(i) >= editor.size())
            return std::nullopt;
        return editor[static_cast<size_t>(i)];
    };
    ProxyRotation rotation;
    rotation.reset(2, ProxyType::Http);
    std::string hosts;
    for (int i = 0; i < 7; ++i)
        hosts += rotation.pick(lineAt).host;
    EXPECT_EQ(hosts, "abcabca");

    editor.resize(1); // shortened during the run: the next pick wants line 1
    EXPECT_THROW(rotation.pick(lineAt), Error);
}

TEST(ProxySelection, rotation_passes_a_line_without_a_host_naming_it_and_goes_on)
{
    std::vector<std::string> editor { "a:1", "nohost", "c:3" };
    ProxyRotation rotation;
    rotation.reset(2, ProxyType::Http);
    auto lineAt = [&](std::int32_t i) -> std::optional<std::string> {
        return editor[static_cast<size_t>(i)];
    };
    EXPECT_EQ(rotation.pick(lineAt).host, "a");
    try {
        // The failing pick must still move the rotation on, or the next one would meet the same
        // line again and never give "c".
        rotation.pick(lineAt);
        ADD_FAILURE() << "no error raised";
    } catch (const ProxyLineError& error) {
        EXPECT_EQ(error.message(),
            "Proxy line 2 holds no \":\" after its scheme, so no port can be read "
            "(host:port expected)");
    }
    EXPECT_EQ(rotation.pick(lineAt).host, "c");
}
