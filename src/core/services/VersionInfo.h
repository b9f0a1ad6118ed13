#pragma once

#include <string>

namespace pollinet {

// The string entries of an executable's version block; empty where the block has none.
struct VersionStrings {
    std::string companyName;
    std::string fileDescription;
    std::string fileVersion;
    std::string internalName;
    std::string legalCopyright;
    std::string legalTrademarks;
    std::string originalFileName;
    std::string productName;
    std::string productVersion;
    std::string comments;
    std::string privateBuild;
    std::string specialBuild;

    bool operator==(const VersionStrings&) const = default;
};

// The entries of the first translation of the file's version block. Raises
// Error(errorkind::OperatingSystem, "System Error.  Code: n.\n<text>") when the file cannot be read
// or has no version block or no translation table.
VersionStrings readVersionStrings(const std::string& fileName);

// The major and minor numbers of the file's fixed version, "%d.%d". Raises like readVersionStrings.
std::string readAppVersion(const std::string& fileName);

// The answer to --version: "pollinet-run (Pollinet) 1.0.0", the internal name, the product name
// and the product version; "Pollinet 1.0.0" when the block has no internal name.
std::string versionText(const VersionStrings& strings);

} // namespace pollinet
