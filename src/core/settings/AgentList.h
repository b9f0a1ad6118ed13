#pragma once

#include <array>
#include <string>

namespace pollinet {

// The entries of the agent box, in order. An empty stored "Agent" selects the second.
inline constexpr std::array<const char*, 7> AgentList {
    "Embarcadero URI Client/1.0",
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/100.0.4896.127 Safari/537.36",
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/87.0.4280.88 Safari/537.36",
    "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/41.0.2228.0 Safari/537.36",
    "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)",
    "Mozilla/5.0 (compatible; bingbot/2.0; +http://www.bing.com/bingbot.htm)",
    "Mozilla/5.0 (compatible; Yahoo! Slurp; http://help.yahoo.com/help/us/ysearch/slurp)",
};

// The agent a stored "Agent" value stands for.
inline std::string agentOfSetting(const std::string& stored)
{
    return stored.empty() ? AgentList[1] : stored;
}

} // namespace pollinet
