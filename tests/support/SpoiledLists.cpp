/*
 * Defines the table of ways to spoil a protected list, each pairing a function that alters the key
 * or list file on disk with the words expected in the load error. Replaced contents go through
 * writeOwnerOnly, so the file mode does not become a second reason for the load to fail.
 */
#include "support/SpoiledLists.h"

#include "support/TempDir.h"

#include <filesystem>
#include <sys/stat.h>

namespace pollinet::test {

void writeOwnerOnly(const std::string& path, const std::string& bytes)
{
    // The chmod after the write sets exactly 0600, whatever the umask or an existing file's mode
    // was.
    writeFile(path, bytes);
    ::chmod(path.c_str(), 0600);
}

const std::array<ListSpoiling, 6> ListSpoilings { {
    { "key replaced",
        [](const std::string&, const std::string& key) {
            static char fill = 'A'; // a key of its own each time
            // fill outlives the call: the first key is 32 times 'A', the next 32 times 'B'.
            writeOwnerOnly(key, std::string(32, fill++));
        },
        "It was protected under another key", true },
    { "key lost", [](const std::string&, const std::string& key) { std::filesystem::remove(key); },
        "that protects it is missing", true },
    { "key damaged",
        [](const std::string&, const std::string& key) {
            writeOwnerOnly(key, readFile(key).substr(0, 20));
        },
        "The key file is damaged", false },
    { "key open to other accounts",
        [](const std::string&, const std::string& key) { ::chmod(key.c_str(), 0644); },
        "The key file is readable by other accounts", false },
    { "list damaged",
        [](const std::string& list, const std::string&) {
            std::string bytes = readFile(list);
            // Flips the lowest bit of the middle byte, so 0x41 becomes 0x40 and the length stays
            // the same. The list must not be empty.
            bytes[bytes.size() / 2] ^= 1;
            writeOwnerOnly(list, bytes);
        },
        "or it is damaged", true },
    { "list cut short",
        [](const std::string& list, const std::string&) {
            writeOwnerOnly(list, readFile(list).substr(0, 20));
        },
        "It is damaged: it ends within its protection header", true },
} };

} // namespace pollinet::test
