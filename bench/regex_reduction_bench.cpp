// Regular-expression reduction over a page of one long line: an expression that can match empty
// text ("[0-9]*" finds an empty match at almost every position) next to one that cannot.
#include "core/response/RegexReduction.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace pollinet;

namespace {

// A page of `bytes` bytes on a single line: words with a number now and then.
std::string oneLinePage(size_t bytes)
{
    std::string page;
    for (int i = 0; page.size() < bytes; ++i)
        page += i % 50 == 0 ? "id " + std::to_string(i) + " " : "word ";
    page.resize(bytes);
    return page;
}

void reduce(benchmark::State& state, const char* pattern)
{
    const std::string page = oneLinePage(static_cast<size_t>(state.range(0)));
    const ReductionRegex regex(pattern, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(regex.reduce(page, "", {}));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void emptyMatches(benchmark::State& state)
{
    reduce(state, "[0-9]*");
}
void nonEmptyMatches(benchmark::State& state)
{
    reduce(state, "[0-9]+");
}

} // namespace

BENCHMARK(emptyMatches)->Arg(300 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(nonEmptyMatches)->Arg(300 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
