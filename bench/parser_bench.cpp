// The HTML parser and XPath evaluator next to libxml2's HTML parser and XPath, on the pages of
// the Python documentation package (python3.11-doc). Throughput is the size of the pages read
// per second; the peak memory of one 10 MB page, and of pages of one tag with thousands of
// repeated attributes, is measured in a fresh child process (VmHWM).
#include "core/parser/DomTree.h"
#include "core/parser/HtmlParsing.h"
#include "core/parser/XPathEvaluation.h"

#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace pollinet;

namespace {

const fs::path Pages = "/usr/share/doc/python3.11/html";
// Both parsers get the same expressions, so their "selected" counters can be compared.
constexpr const char* Expressions[] = { "//a/@href", "//title", "//div//p" };

// The pages in name order; none when the package is not installed.
std::vector<fs::path> pagePaths()
{
    std::vector<fs::path> paths;
    if (fs::is_directory(Pages))
        for (const auto& e : fs::recursive_directory_iterator(Pages))
            if (e.is_regular_file() && e.path().extension() == ".html")
                paths.push_back(e.path());
    // Directory iteration has no defined order; sorting gives the same sequence of pages on each
    // run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

void appendFile(std::string& text, const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Read on the first call and kept until the process ends. The benchmarks make that call in
// haveCorpus, ahead of the timed loop, so reading from disk is not measured.
const std::vector<std::string>& corpus()
{
    static const std::vector<std::string> pages = [] {
        std::vector<std::string> texts;
        for (const fs::path& p : pagePaths())
            appendFile(texts.emplace_back(), p);
        return texts;
    }();
    return pages;
}

std::size_t corpusBytes()
{
    std::size_t n = 0;
    for (const std::string& p : corpus())
        n += p.size();
    return n;
}

// Whole pages one after the other up to 10 MB: one long document. Read straight from the files,
// so that building it leaves little freed memory behind.
const std::string& tenMegabytePage()
{
    static const std::string page = [] {
        const std::vector<fs::path> paths = pagePaths();
        std::string text;
        // Pages are appended whole, so the text passes 10,000,000 bytes by up to one page. The
        // spare 2,000,000 keep the string from growing, which would leave a large freed block
        // behind.
        text.reserve(12'000'000);
        // Starts again with the first page when the package holds less than 10 MB. The check for
        // an empty list comes before the body, where the remainder would divide by zero.
        for (std::size_t i = 0; text.size() < 10'000'000 && !paths.empty(); ++i)
            appendFile(text, paths[i % paths.size()]);
        return text;
    }();
    return page;
}

// On false the benchmark is already marked as skipped, and the caller must return without entering
// its loop.
bool haveCorpus(benchmark::State& state)
{
    if (corpus().empty()) {
        state.SkipWithError("python3.11-doc is not installed");
        return false;
    }
    return true;
}

std::size_t pollinetRun(const std::string& page, bool query)
{
    DomTree tree;
    parseHtml(tree, page);
    std::size_t selected = 0;
    if (query)
        for (const char* e : Expressions) {
            NodeList nodes;
            std::vector<std::string> values;
            findXPath(tree.root(), e, nodes, values);
            selected += static_cast<std::size_t>(nodes.count());
        }
    return selected;
}

// The flags make libxml2 carry on after broken markup, report nothing and stay off the network.
// The caller owns the document, which can be null.
htmlDocPtr libxml2Parse(const std::string& page)
{
    return htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8",
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
}

std::size_t libxml2Run(const std::string& page, bool query)
{
    htmlDocPtr doc = libxml2Parse(page);
    std::size_t selected = 0;
    if (query && doc) {
        xmlXPathContextPtr context = xmlXPathNewContext(doc);
        for (const char* e : Expressions) {
            xmlXPathObjectPtr result
                = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(e), context);
            // An expression that fails gives a null result, and one that matches nothing can have
            // a null node set; both add nothing.
            if (result && result->nodesetval)
                selected += static_cast<std::size_t>(result->nodesetval->nodeNr);
            xmlXPathFreeObject(result);
        }
        // The context refers to the document, so it is freed first.
        xmlXPathFreeContext(context);
    }
    xmlFreeDoc(doc);
    return selected;
}

// The parser is a template argument, so both run through the same loop and differ only in the
// function called.
template <std::size_t (*Run)(const std::string&, bool)>
void throughput(benchmark::State& state, bool query)
{
    if (!haveCorpus(state))
        return;
    std::size_t selected = 0;
    for (auto _ : state) {
        // Reset on each pass: the counter shows the matches of one pass over the pages, not a sum
        // that grows with the iterations.
        selected = 0;
        for (const std::string& page : corpus())
            selected += Run(page, query);
        benchmark::DoNotOptimize(selected);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpusBytes()));
    state.counters["pages"] = static_cast<double>(corpus().size());
    state.counters["selected"] = static_cast<double>(selected);
}

void bmPollinetParse(benchmark::State& s)
{
    throughput<pollinetRun>(s, false);
}
void bmLibxml2Parse(benchmark::State& s)
{
    throughput<libxml2Run>(s, false);
}
void bmPollinetParseAndQuery(benchmark::State& s)
{
    throughput<pollinetRun>(s, true);
}
void bmLibxml2ParseAndQuery(benchmark::State& s)
{
    throughput<libxml2Run>(s, true);
}

// The field is passed with its colon, because the rest of the line goes straight to stoul, which
// skips blanks and stops at the unit: "VmRSS:   5120 kB" gives 5120. A missing field gives 0.
std::size_t statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field))
            return std::stoul(line.substr(std::string_view(field).size()));
    return 0;
}

// One tag of `count` attributes, all named a: every one after the first is a repeated name, which
// the parser reports in a line of its own that quotes the whole attribute text.
std::string repeatedAttributesPage(std::size_t count)
{
    std::string page = "<html><body><p";
    for (std::size_t i = 0; i < count; ++i)
        page += " a=1";
    return page + ">x</p></body></html>";
}

// In a fresh process (this program started again with --peak-child=NAME[:COUNT]): make the page
// (the 10 MB one, or with COUNT the page of that many repeated attributes, parsed and queried),
// give freed memory back, reset the resident peak, run once and print how far the resident peak
// rose above what the process held before (the page included).
int peakChild(std::string_view argument)
{
    const std::string_view name = argument.substr(0, argument.find(':'));
    const bool attributes = argument.find(':') != std::string_view::npos;
    const std::string page = attributes
        ? repeatedAttributesPage(std::stoul(std::string(argument.substr(name.size() + 1))))
        : tenMegabytePage();
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5"; // resets VmHWM
    const std::size_t before = statusKb("VmRSS:");
    if (name == "pollinet")
        pollinetRun(page, attributes);
    else
        libxml2Run(page, attributes);
    std::printf("%zu %zu\n", statusKb("VmHWM:") - before, page.size());
    return 0;
}

void peakMemory(benchmark::State& state, const std::string& child)
{
    double riseKb = 0, pageBytes = 0;
    for (auto _ : state) {
        const std::string command
            = "/proc/" + std::to_string(getpid()) + "/exe --peak-child=" + child;
        FILE* child = popen(command.c_str(), "r");
        if (!child || std::fscanf(child, "%lf %lf", &riseKb, &pageBytes) != 2)
            state.SkipWithError("no answer from the child");
        if (child)
            pclose(child);
    }
    const double pageMb = pageBytes / 1048576.0;
    state.counters["page_MB"] = pageMb;
    state.counters["peak_rise_MB"] = riseKb / 1024.0;
    state.counters["peak_per_page_size"] = pageMb > 0 ? riseKb / 1024.0 / pageMb : 0;
}

void bmPollinetPeakMemory10Mb(benchmark::State& s)
{
    if (haveCorpus(s))
        peakMemory(s, "pollinet");
}
void bmLibxml2PeakMemory10Mb(benchmark::State& s)
{
    if (haveCorpus(s))
        peakMemory(s, "libxml2");
}

// The peak of a page of one tag with range(0) repeated attributes, parsed and queried.
void bmPollinetPeakMemoryRepeatedAttributes(benchmark::State& s)
{
    peakMemory(s, "pollinet:" + std::to_string(s.range(0)));
}
void bmLibxml2PeakMemoryRepeatedAttributes(benchmark::State& s)
{
    peakMemory(s, "libxml2:" + std::to_string(s.range(0)));
}

// One 10 MB document, parse and query, for the time of a single large response.
template <std::size_t (*Run)(const std::string&, bool)> void largePage(benchmark::State& state)
{
    if (!haveCorpus(state))
        return;
    // Fetched before the loop, so building the page is not timed.
    const std::string& page = tenMegabytePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(Run(page, true));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void bmPollinetParseAndQuery10Mb(benchmark::State& s)
{
    largePage<pollinetRun>(s);
}
void bmLibxml2ParseAndQuery10Mb(benchmark::State& s)
{
    largePage<libxml2Run>(s);
}

void attributeCounts(benchmark::internal::Benchmark* benchmark)
{
    for (int count : { 5000, 20000, 80000, 320000 })
        benchmark->Arg(count);
    benchmark->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(bmPollinetParse)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(bmLibxml2Parse)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(bmPollinetParseAndQuery)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(bmLibxml2ParseAndQuery)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(bmPollinetParseAndQuery10Mb)->Unit(benchmark::kMillisecond);
BENCHMARK(bmLibxml2ParseAndQuery10Mb)->Unit(benchmark::kMillisecond);
BENCHMARK(bmPollinetPeakMemory10Mb)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(bmLibxml2PeakMemory10Mb)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(bmPollinetPeakMemoryRepeatedAttributes)->Apply(attributeCounts);
BENCHMARK(bmLibxml2PeakMemoryRepeatedAttributes)->Apply(attributeCounts);

int main(int argc, char** argv)
{
    constexpr std::string_view ChildFlag = "--peak-child=";
    // Handled before the library is set up, so the child runs no benchmarks and its output is just
    // the line the parent reads.
    if (argc == 2 && std::string_view(argv[1]).starts_with(ChildFlag))
        return peakChild(std::string_view(argv[1]).substr(ChildFlag.size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
