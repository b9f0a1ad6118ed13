// How the OpenSSL v1 back end turns a body into text (its declared character set found and
// decoded), on pages from 64 KB to 4 MB: bytes that are invalid in the declared character set, a
// head full of "<meta" that never closes, and an ordinary page of each kind beside them. Time per
// byte should stay flat as the page grows.
#include "core/transport/ResponseText.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

using namespace pollinet;

namespace {

std::string repeated(std::string_view prefix, std::string_view unit, std::int64_t bytes)
{
    std::string page(prefix);
    while (page.size() < static_cast<size_t>(bytes))
        page += unit;
    return page;
}

void decode(benchmark::State& state, const std::string& page, const char* contentType)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(textByDeclaredCharset(page, contentType));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

// One byte in three is invalid in EUC-JP, each one replaced by U+FFFD.
void invalidBytesInDeclaredCharset(benchmark::State& state)
{
    decode(state, repeated("", "ab\xFF", state.range(0)), "text/html; charset=euc-jp");
}

// The same decoder over text that is valid in it.
void validBytesInDeclaredCharset(benchmark::State& state)
{
    decode(state, repeated("", "ab\xB0\xA1", state.range(0)), "text/html; charset=euc-jp");
}

// A head of "<meta " without a single ">": every one is looked at for a charset.
void metaWithoutEnd(benchmark::State& state)
{
    decode(state, repeated("<html><head>", "<meta ", state.range(0)), "text/html");
}

// An ordinary head: many closed meta tags, the charset in the last one.
void closedMetaTags(benchmark::State& state)
{
    std::string page = repeated("<html><head>", "<meta name=\"a\" content=\"b\">", state.range(0));
    page += "<meta charset=\"koi8-r\"></head><body>\xF0</body>";
    decode(state, page, "text/html");
}

void pageSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->RangeMultiplier(4)->Range(64 * 1024, 4 * 1024 * 1024)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(invalidBytesInDeclaredCharset)->Apply(pageSizes);
BENCHMARK(validBytesInDeclaredCharset)->Apply(pageSizes);
BENCHMARK(metaWithoutEnd)->Apply(pageSizes);
BENCHMARK(closedMetaTags)->Apply(pageSizes);
BENCHMARK_MAIN();
