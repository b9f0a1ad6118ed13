#pragma once

#include <array>
#include <string>

namespace pollinet::test {

// A way a remembered list protected under a key stops being readable, and words of the reason
// its load gives.
struct ListSpoiling {
    const char* name;
    void (*spoil)(const std::string& listFile, const std::string& keyFile);
    const char* reason;
    bool keyUsable; // whether a new list can still be protected
};

// Every way: the key replaced, lost, damaged or open to other accounts; the list damaged or cut
// short.
extern const std::array<ListSpoiling, 6> ListSpoilings;

// Writes the file readable by its owner only, as the lists and their key are.
void writeOwnerOnly(const std::string& path, const std::string& bytes);

} // namespace pollinet::test
