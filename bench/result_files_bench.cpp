// Saves COUNT results into one empty folder ("result.txt", "result (2).txt", ...) and appends
// COUNT results to one file, both through the output step a run uses, and prints the time each
// takes: naming the n-th file of a folder should cost about what one append does. Then the same
// saves into a folder where one earlier result is deleted after every hundred saves, each freed
// name taken again by the next.
//
//   bench_result_files [COUNT] [FOLDER]      (COUNT 100000; FOLDER a fresh one under /tmp)
#include "core/response/ResultOutput.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace pollinet;

namespace {

class QuietEvents final : public OutputEvents {
public:
    void resultToShow(const std::string&, const std::string&, const std::string&) override { }
    void errorToShow(const std::string& message) override
    {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
};

// freeEvery: after every so many results, the file of an earlier one is deleted (0: never).
double secondsFor(const OutputChoice& choice, long count, long freeEvery = 0)
{
    QuietEvents events;
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) {
        OutputResult result { "result " + std::to_string(i), "http://127.0.0.1/", "",
            "Proxy: None" };
        (void)runOutputStep(choice, result, true, events);
        if (freeEvery > 0 && i % freeEvery == freeEvery - 1)
            std::filesystem::remove(
                choice.resultDir + "/result (" + std::to_string(i / 2 + 2) + ").txt");
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const long count = argc > 1 ? std::atol(argv[1]) : 100000;
    const std::filesystem::path root = argc > 2 ? std::filesystem::path(argv[2])
                                                : std::filesystem::temp_directory_path()
            / ("bench_result_files_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);

    OutputChoice folder;
    folder.action = OutputAction::SaveToDirectory;
    folder.resultDir = (root / "folder").string();
    OutputChoice file;
    file.action = OutputAction::AppendToFile;
    file.resultFile = (root / "all.txt").string();

    double saves = secondsFor(folder, count);
    double appends = secondsFor(file, count);
    OutputChoice freed = folder;
    freed.resultDir = (root / "freed").string();
    double savesWithFrees = secondsFor(freed, count, 100);
    std::printf("%ld results into one folder: %.2f s (%.1f us each)\n", count, saves,
        saves * 1e6 / static_cast<double>(count));
    std::printf("%ld results appended to one file: %.2f s (%.1f us each)\n", count, appends,
        appends * 1e6 / static_cast<double>(count));
    std::printf("folder / append: %.2fx\n", saves / appends);
    std::printf("%ld results into one folder, one earlier result deleted after every 100: %.2f s "
                "(%.1f us each)\n",
        count, savesWithFrees, savesWithFrees * 1e6 / static_cast<double>(count));
    std::filesystem::remove_all(root);
}
