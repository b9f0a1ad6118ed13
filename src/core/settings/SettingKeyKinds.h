#pragma once

#include <array>
#include <cstddef>

namespace pollinet {

// The kinds of key of the section "Settings", each with its default and value words. The keys
// themselves are core/runsettings' (SettingKeys.h), which sees the types a run's choices name.

inline constexpr const char* SettingsSection = "Settings";

// A free text; absent reads as empty.
struct TextKey {
    const char* name;
};

// "ON" / "OFF", compared exactly: a switch that defaults to off is on only on "ON", one that
// defaults to on is off only on "OFF".
struct SwitchKey {
    const char* name;
    bool fallback;
};

// An address of the maker's services. The defaults lie under the reserved ".example" domain, so
// that nothing reaches a server someone else chose until a real address is configured; an absent
// or blank value reads as the default.
struct AddressKey {
    const char* name;
    const char* fallback;
};

// A decimal integer; absent or unreadable gives the default. The range is what the front ends
// take (the window's spin box, the runner's flag); the store reads any integer.
struct IntegerKey {
    const char* name;
    int fallback;
    int minimum;
    int maximum;
};

// One of a fixed list of words, compared exactly; an absent or unlisted word gives the default.
// The enum's values are the positions of the words.
template <class Choice, std::size_t Count> struct WordKey {
    const char* name;
    std::array<const char*, Count> words;
    Choice fallback;
};

} // namespace pollinet
