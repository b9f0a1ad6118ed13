/*
 * Gives the tests of the runner their input files and reads back what a run left behind. List
 * files and settings are written into the fixture's temporary directory, and run() starts the
 * runner there with that settings file put in front. The loopback server records the requests,
 * which targetCounts() sums up afterwards. pythonJsonLines() stands apart from the fixture and
 * reads JSON lines through a separate python3 process.
 */
#include "ScaleRunnerFixture.h"

#include <cstdio>
#include <map>
#include <stdexcept>

namespace pollinet::test {

ScaleRunner::ScaleRunner()
{
    writeFile(dir.file("settings.ini"), "");
}

std::string ScaleRunner::list(const std::vector<std::string>& lines, const std::string& name)
{
    std::string text = "\xEF\xBB\xBF";
    for (const auto& line : lines)
        text += line + "\r\n";
    writeFile(dir.file(name), text);
    return dir.file(name);
}

std::string ScaleRunner::numberedList(const std::string& path, int n, const std::string& name)
{
    std::vector<std::string> lines;
    // Positions count from 0: for n = 2 the list has two lines, ending in ",n,0" and ",n,1".
    for (int i = 0; i < n; ++i)
        lines.push_back(server.url(path) + ",n," + std::to_string(i));
    return list(lines, name);
}

std::vector<std::string> ScaleRunner::withSettings(std::vector<std::string> arguments) const
{
    arguments.insert(arguments.begin(), { "--settings", dir.file("settings.ini") });
    return arguments;
}

RunnerResult ScaleRunner::run(std::vector<std::string> arguments)
{
    return runRunner(withSettings(std::move(arguments)), dir.path());
}

std::map<std::string, int> ScaleRunner::targetCounts() const
{
    std::map<std::string, int> counts;
    // A target never requested has no entry in the map, rather than a count of 0.
    for (const auto& request : server.requests())
        ++counts[request.target];
    return counts;
}

std::vector<std::string> pythonJsonLines(const std::string& file, const std::string& expression)
{
    const std::string script = file + ".py";
    // ascii() escapes line breaks and non-ASCII characters inside strings, so a value stays on one
    // output line whatever the locale.
    writeFile(script,
        "import json, sys\n"
        "for line in open(sys.argv[1], encoding='utf-8', errors='strict', newline='\\n'):\n"
        "    o = json.loads(line)\n"
        "    print(ascii(("
            + expression + ")))\n");
    // Python's errors share the pipe with its output, so the exception below can show the
    // traceback.
    std::FILE* pipe = ::popen(("python3 '" + script + "' '" + file + "' 2>&1").c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot start python3");
    std::string output;
    char buffer[4096];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    if (::pclose(pipe) != 0)
        throw std::runtime_error("python3 could not read " + file + ":\n" + output);
    std::vector<std::string> lines;
    for (size_t start = 0; start < output.size();) {
        size_t end = output.find('\n', start);
        lines.push_back(output.substr(start, end - start));
        // A last line without a line feed ends the loop here, and a final line feed adds no empty
        // entry: "1\n2\n" gives "1" and "2".
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return lines;
}

} // namespace pollinet::test
