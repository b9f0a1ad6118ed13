#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace pollinet::cli {

// A file of JSON lines that grows one whole line at a time, each handed to the system before
// writeLine returns, so that a run killed midway leaves only whole lines behind.
class JsonlWriter {
public:
    // "-" is standard output. Lines always go to the end of the file (it is opened for appending);
    // append: after the lines already there (an unfinished last one is
    // ended first); else the file starts empty.
    JsonlWriter(const std::string& fileName, bool append);

    // Raises Error when the line cannot be written.
    void writeLine(std::string line);

private:
    std::string fileName_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_ { nullptr, &std::fclose };
    std::FILE* out_ = nullptr; // file_, or standard output
};

} // namespace pollinet::cli
