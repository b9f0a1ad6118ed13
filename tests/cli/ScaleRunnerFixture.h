#pragma once

#include "RunnerProcess.h"

#include "support/FixtureHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>

#include <string>
#include <vector>

namespace pollinet::test {

// A working directory with an empty settings file and a loopback server, for runs that keep
// JSON lines and state files.
class ScaleRunner : public ::testing::Test {
protected:
    ScaleRunner();

    // A list file of these CSV lines (UTF-8 with a byte-order mark, CR LF).
    std::string list(const std::vector<std::string>& lines, const std::string& name = "list.csv");
    // n items of the path, each with the parameter n=<its position>.
    std::string numberedList(const std::string& path, int n, const std::string& name = "list.csv");
    RunnerResult run(std::vector<std::string> arguments);
    // The runner's arguments with the settings file in front.
    std::vector<std::string> withSettings(std::vector<std::string> arguments) const;

    // How many times the server received each target.
    std::map<std::string, int> targetCounts() const;

    TempDir dir;
    FixtureHttpServer server;
};

// Every line of the file read by Python's json module (the file read as strict UTF-8), each
// turned into one output line: ascii() of the Python expression over `o`, the line's object.
std::vector<std::string> pythonJsonLines(const std::string& file, const std::string& expression);

} // namespace pollinet::test
