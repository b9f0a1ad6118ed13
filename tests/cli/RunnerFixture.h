#pragma once

#include "RunnerProcess.h"

#include "support/FixtureHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace pollinet::test {

inline const std::string Page = "<html><head><title>Fruit</title></head>"
                                "<body><p>apple 12</p><p>lemon 7</p></body></html>";

// A fixture server answering Page at /page, an empty settings file and a list file, in a
// directory of their own; runs of pollinet-run over them.
class HeadlessRunner : public ::testing::Test {
protected:
    HeadlessRunner()
    {
        server.route("/page", [](const RecordedRequest&) {
            return FixtureResponse::withText(Page, "text/html; charset=utf-8");
        });
        writeFile(dir.file("settings.ini"), "");
    }

    // A list file of these CSV lines.
    std::string list(const std::vector<std::string>& lines)
    {
        std::string text = "\xEF\xBB\xBF";
        for (const auto& line : lines)
            text += line + "\r\n";
        writeFile(dir.file("list.csv"), text);
        return dir.file("list.csv");
    }

    // A list of 20 items on a route that answers after 300 ms: a run over it can be stopped midway.
    std::string slowList()
    {
        server.route("/slow", [](const RecordedRequest&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return FixtureResponse::withText("slow");
        });
        std::vector<std::string> lines;
        for (int i = 0; i < 20; ++i)
            lines.push_back(server.url("/slow") + ",n," + std::to_string(i));
        return list(lines);
    }

    RunnerResult run(std::vector<std::string> arguments, RunnerOutput output = RunnerOutput::File)
    {
        arguments.insert(arguments.begin(), { "--settings", dir.file("settings.ini") });
        return runRunner(arguments, dir.path(), output);
    }

    TempDir dir;
    FixtureHttpServer server;
};

} // namespace pollinet::test
