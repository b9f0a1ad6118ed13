#pragma once

#include <string>

namespace pollinet {

// The contents of the named section of an ELF file (32- or 64-bit, either byte order). Raises
// through raiseOsError: the open error when the file cannot be read, ENOEXEC when it is not ELF,
// ENODATA when it has no such section or its tables point outside the file.
std::string readElfSection(const std::string& fileName, const std::string& sectionName);

} // namespace pollinet
