// Load and save of a large URL list, and the settings save that runs at every keystroke.
#include "core/settings/SettingKeys.h"
#include "core/settings/SettingsStore.h"
#include "core/urllist/UrlListCsv.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace pollinet;

namespace {

constexpr size_t RowCount = 1'000'000;

std::string benchDir()
{
    static const std::string dir = [] {
        std::string path = std::filesystem::temp_directory_path() / "pollinet-csv-bench-XXXXXX";
        if (!::mkdtemp(path.data()))
            std::abort();
        return path;
    }();
    return dir;
}

// About 100 bytes a row: a URL, two parameters, a regular expression on every tenth row and a
// value that needs quotes on every twentieth.
const std::vector<UrlItem>& sampleRecords()
{
    static const std::vector<UrlItem> items = [] {
        std::vector<UrlItem> rows(RowCount);
        for (size_t i = 0; i < RowCount; ++i) {
            UrlItem& r = rows[i];
            r.status = ItemStatus::New;
            r.url = "http://www.example-" + std::to_string(i % 977)
                + ".com/search.php?page=" + std::to_string(i);
            r.keys[0] = "q";
            r.values[0] = i % 20 == 0 ? "apple, \"red\"" : "apple";
            r.keys[1] = "lang";
            r.values[1] = "en";
            if (i % 10 == 0)
                r.regex = "<title>(.*?)</title>";
        }
        return rows;
    }();
    return items;
}

const std::string& sampleFile()
{
    static const std::string file = [] {
        std::string name = benchDir() + "/list.csv";
        saveUrlListCsv(name, sampleRecords(), ',');
        return name;
    }();
    return file;
}

long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return 0;
}

// Starts a new peak-memory measurement; answers the resident size now.
long resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKilobytes("VmRSS:");
}

void setFileCounters(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void bmCsvLoad(benchmark::State& state)
{
    const std::string& file = sampleFile();
    size_t bytes = std::filesystem::file_size(file);
    for (auto _ : state) {
        state.PauseTiming();
        long before = resetPeak();
        auto list = std::make_unique<UrlItemList>();
        state.ResumeTiming();
        loadUrlListCsv(file, ',', *list);
        state.PauseTiming();
        long peak = statusKilobytes("VmHWM:") - before;
        long kept = statusKilobytes("VmRSS:") - before;
        state.counters["rows"] = static_cast<double>(list->size());
        state.counters["peak_over_file"] = peak * 1024.0 / static_cast<double>(bytes);
        state.counters["list_over_file"] = kept * 1024.0 / static_cast<double>(bytes);
        state.counters["transient_over_file"] = (peak - kept) * 1024.0 / static_cast<double>(bytes);
        list.reset();
        state.ResumeTiming();
    }
    setFileCounters(state, bytes);
}

void bmCsvParseInMemory(benchmark::State& state)
{
    std::ifstream in(sampleFile(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    for (auto _ : state) {
        auto items = parseUrlListCsv(text, ',');
        benchmark::DoNotOptimize(items.data());
        state.PauseTiming();
        items = {};
        state.ResumeTiming();
    }
    setFileCounters(state, text.size());
}

// The floor under any load: making the items themselves (22 strings each) with their URLs.
void bmRecordArrayFloor(benchmark::State& state)
{
    const auto& sample = sampleRecords();
    for (auto _ : state) {
        std::vector<UrlItem> items;
        items.reserve(sample.size());
        for (const auto& row : sample)
            items.emplace_back().url = row.url;
        benchmark::DoNotOptimize(items.data());
        state.PauseTiming();
        items = {};
        state.ResumeTiming();
    }
    setFileCounters(state, std::filesystem::file_size(sampleFile()));
}

void bmCsvSave(benchmark::State& state)
{
    const auto& items = sampleRecords();
    std::string file = benchDir() + "/saved.csv";
    for (auto _ : state) {
        state.PauseTiming();
        long before = resetPeak();
        state.ResumeTiming();
        saveUrlListCsv(file, items, ',');
        state.PauseTiming();
        state.counters["peak_over_file"] = (statusKilobytes("VmHWM:") - before) * 1024.0
            / static_cast<double>(std::filesystem::file_size(file));
        state.ResumeTiming();
    }
    setFileCounters(state, std::filesystem::file_size(file));
}

// A keystroke in the RegEx box: one write, one whole-file save, with every key stored.
void bmSettingsKeystroke(benchmark::State& state)
{
    std::string folder = benchDir() + "/settings";
    std::filesystem::create_directories(folder);
    SettingsStore settings = SettingsStore::open(folder);
    for (const char* name : keys::AllNames)
        settings.writeText(TextKey { name }, "/home/user/Documents/some value");
    std::string pattern;
    for (auto _ : state) {
        pattern += 'a';
        if (pattern.size() > 40)
            pattern.clear();
        settings.writeText(keys::RegEx, pattern);
    }
    state.counters["file_bytes"]
        = static_cast<double>(std::filesystem::file_size(settings.fileName()));
}

} // namespace

BENCHMARK(bmCsvLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(bmCsvParseInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(bmRecordArrayFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(bmCsvSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(bmSettingsKeystroke)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(benchDir());
}
