#include "core/response/UniqueFileName.h"

#include "core/common/FileContent.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace pollinet {

namespace {

bool pathExists(const std::string& path)
{
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0;
}

// The highest number of each series below which every name is known to be taken (1: the series'
// own name), shared by every caller of this process.
class SeriesMemory {
public:
    unsigned long knownTaken(const std::string& series)
    {
        std::lock_guard lock(mutex_);
        auto found = taken_.find(series);
        return found == taken_.end() ? 0 : found->second;
    }
    void remember(const std::string& series, unsigned long number)
    {
        std::lock_guard lock(mutex_);
        unsigned long& known = taken_[series];
        known = std::max(known, number);
    }
    void forget(const std::string& series)
    {
        std::lock_guard lock(mutex_);
        taken_.erase(series);
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, unsigned long> taken_; // guarded by mutex_
};

SeriesMemory& seriesMemory()
{
    static SeriesMemory memory;
    return memory;
}

// Number n of the series: the name itself for 1, else "stem (n)" + extension, split once at the
// last dot of the file name part.
std::string nameInSeries(const std::string& fileName, unsigned long number)
{
    if (number <= 1)
        return fileName;
    size_t nameStart = fileName.rfind('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        dot = fileName.size();
    return fileName.substr(0, dot) + " (" + std::to_string(number) + ")" + fileName.substr(dot);
}

// The first number of the series whose name no file has, past those known to be taken.
unsigned long firstFreeNumber(const std::string& fileName)
{
    SeriesMemory& memory = seriesMemory();
    if (!pathExists(fileName)) {
        memory.forget(fileName);
        return 1;
    }
    unsigned long number = std::max(2ul, memory.knownTaken(fileName) + 1);
    while (pathExists(nameInSeries(fileName, number)))
        ++number;
    memory.remember(fileName, number - 1);
    return number;
}

} // namespace

std::string uniqueFileName(const std::string& fileName)
{
    return nameInSeries(fileName, firstFreeNumber(fileName));
}

std::string createUniqueFile(const std::string& fileName, std::string_view bytes)
{
    for (;;) {
        unsigned long number = firstFreeNumber(fileName);
        std::string name = nameInSeries(fileName, number);
        bool created = createFileExclusively(name, bytes);
        // Taken either way now: by us, or by another writer since the probe.
        seriesMemory().remember(fileName, number);
        if (created)
            return name;
    }
}

} // namespace pollinet
