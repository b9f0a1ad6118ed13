// The item list at a million rows: load and save of its file, START's snapshot, the first change
// of the list during a run, a table model's reads of random rows; and the settings save that runs
// at every keystroke. Memory figures are multiples of the list file's size.
#include "core/runsettings/SettingKeys.h"
#include "core/settings/SettingsStore.h"
#include "core/urllist/UrlListCsv.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace pollinet;

namespace {

constexpr size_t RowCount = 1'000'000;
constexpr size_t ModelRowCount = 1'000;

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

// About 86 bytes a row: a URL, two parameters, a regular expression on every tenth row and a
// value that needs quotes on every twentieth.
UrlItem sampleItem(size_t i)
{
    return UrlItem { .status = ItemStatus::New,
        .url = "http://www.example-" + std::to_string(i % 977)
            + ".com/search.php?page=" + std::to_string(i),
        .keys = { "q", "lang" },
        .values = { i % 20 == 0 ? "apple, \"red\"" : "apple", "en" },
        .regex = i % 10 == 0 ? "<title>(.*?)</title>" : "" };
}

const std::string& sampleFile()
{
    static const std::string file = [] {
        UrlItemList items;
        for (size_t i = 0; i < RowCount; ++i)
            items.append(sampleItem(i));
        std::string name = benchDir() + "/list.csv";
        saveUrlListCsv(name, items, ',');
        return name;
    }();
    return file;
}

double fileBytes()
{
    return static_cast<double>(std::filesystem::file_size(sampleFile()));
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

// Memory that malloc keeps for reuse is given back first: it belongs to nothing measured.
long residentKilobytes()
{
    ::malloc_trim(0);
    return statusKilobytes("VmRSS:");
}

// Starts a new peak-memory measurement; answers the resident size now.
long resetPeak()
{
    long resident = residentKilobytes();
    std::ofstream("/proc/self/clear_refs") << "5";
    return resident;
}

long peakKilobytes()
{
    return statusKilobytes("VmHWM:");
}

double overFile(long kilobytes)
{
    return static_cast<double>(kilobytes) * 1024.0 / fileBytes();
}

void setFileCounters(benchmark::State& state, double bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(static_cast<double>(state.iterations()) * bytes));
    state.counters["file_MB"] = bytes / 1e6;
}

// The list as the window holds it after loading the file.
UrlItemList& loadedList()
{
    static UrlItemList list = [] {
        UrlItemList items;
        loadUrlListCsv(sampleFile(), ',', items);
        return items;
    }();
    return list;
}

void bmCsvLoad(benchmark::State& state)
{
    const std::string& file = sampleFile();
    for (auto _ : state) {
        state.PauseTiming();
        long before = resetPeak();
        auto list = std::make_unique<UrlItemList>();
        state.ResumeTiming();
        loadUrlListCsv(file, ',', *list);
        state.PauseTiming();
        long peak = peakKilobytes() - before;
        long kept = residentKilobytes() - before;
        state.counters["rows"] = static_cast<double>(list->size());
        state.counters["peak_over_file"] = overFile(peak);
        state.counters["list_over_file"] = overFile(kept);
        list.reset();
        state.ResumeTiming();
    }
    setFileCounters(state, fileBytes());
}

void bmCsvParseInMemory(benchmark::State& state)
{
    std::ifstream in(sampleFile(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::optional<UrlItemList> items;
    for (auto _ : state) {
        items.emplace(parseUrlListCsv(text, ','));
        state.PauseTiming();
        items.reset();
        state.ResumeTiming();
    }
    setFileCounters(state, static_cast<double>(text.size()));
}

void bmCsvSave(benchmark::State& state)
{
    UrlItemList& items = loadedList();
    std::string file = benchDir() + "/saved.csv";
    for (auto _ : state) {
        state.PauseTiming();
        long before = resetPeak();
        state.ResumeTiming();
        saveUrlListCsv(file, items, ',');
        state.PauseTiming();
        state.counters["peak_over_file"] = overFile(peakKilobytes() - before);
        state.ResumeTiming();
    }
    setFileCounters(state, fileBytes());
}

// What START does to the list: every status back to "NEW", and the run's own view of the items.
void bmStartSnapshot(benchmark::State& state)
{
    UrlItemList& items = loadedList();
    using Snapshot = decltype(items.snapshot());
    std::unique_ptr<Snapshot> snapshot;
    for (auto _ : state) {
        state.PauseTiming();
        long before = resetPeak();
        state.ResumeTiming();
        items.setAllStatuses(ItemStatus::New);
        snapshot = std::make_unique<Snapshot>(items.snapshot());
        state.PauseTiming();
        state.counters["added_over_file"] = overFile(residentKilobytes() - before);
        state.counters["peak_over_file"] = overFile(peakKilobytes() - before);
        snapshot.reset();
        state.ResumeTiming();
    }
}

// The first change of the list while a run holds its snapshot: deleting the first row.
void bmFirstDeleteDuringRun(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto items = std::make_unique<UrlItemList>();
        loadUrlListCsv(sampleFile(), ',', *items);
        using Snapshot = decltype(items->snapshot());
        auto snapshot = std::make_unique<Snapshot>(items->snapshot());
        long before = resetPeak();
        state.ResumeTiming();
        items->deleteRow(0);
        state.PauseTiming();
        state.counters["added_over_file"] = overFile(residentKilobytes() - before);
        snapshot.reset();
        items.reset();
        state.ResumeTiming();
    }
}

// A table model's data() for every cell of 1,000 random rows (one iteration), through the calls
// the model makes: the row's fields for the 22 text columns, its status for the row's icon.
void bmTableModelData(benchmark::State& state)
{
    const UrlItemList& items = loadedList();
    std::mt19937 random(20240611);
    std::vector<size_t> rows(ModelRowCount);
    for (auto& row : rows)
        row = std::uniform_int_distribution<size_t>(0, items.size() - 1)(random);
    for (auto _ : state) {
        for (size_t row : rows) {
            benchmark::DoNotOptimize(items.status(row));
            for (int column = 0; column < ItemFieldCount; ++column) {
                std::string_view text = items[row].field(column);
                benchmark::DoNotOptimize(text.data());
                benchmark::DoNotOptimize(text.size());
            }
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ModelRowCount));
    state.counters["time_per_row"]
        = benchmark::Counter(static_cast<double>(state.iterations() * ModelRowCount),
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
        settings.writeText(keys::Regex, pattern);
    }
    state.counters["file_bytes"]
        = static_cast<double>(std::filesystem::file_size(settings.fileName()));
}

} // namespace

BENCHMARK(bmCsvLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(bmCsvParseInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(bmCsvSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(bmStartSnapshot)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(bmFirstDeleteDuringRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(bmTableModelData)->Unit(benchmark::kMicrosecond);
BENCHMARK(bmSettingsKeystroke)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(benchDir());
}
