#pragma once

#include <string>
#include <string_view>

namespace pollinet::cli {

// Text from servers and lists goes to a terminal and to logs only with its control characters
// escaped, so none of it can move the cursor, clear the screen, ring the bell or break one line
// into two (and so forge a status or log line): CR, LF and TAB become \r, \n and \t, other C0
// controls and DEL \xHH, C1 controls \u00HH, and a byte 80 to 9F that is no part of a UTF-8
// character (a raw C1 control) \xHH. Everything else, backslashes included, stays.
std::string escapedForTerminal(std::string_view text);

// A box's text for a terminal: its line breaks (CR, or CR LF) as newlines, every other control
// character escaped as above except TAB, so a lone LF (in a URL, say) shows as \n.
std::string terminalText(std::string_view boxText);

} // namespace pollinet::cli
