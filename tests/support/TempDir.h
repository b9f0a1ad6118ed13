#pragma once

#include <string>
#include <sys/types.h>

namespace pollinet::test {

// A fresh directory under $TMPDIR, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readFile(const std::string& path);
// The permission bits of the file (raises when it cannot be looked at).
mode_t permissionsOf(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

} // namespace pollinet::test
