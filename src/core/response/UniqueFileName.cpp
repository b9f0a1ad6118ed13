#include "core/response/UniqueFileName.h"

#include "core/common/FileContent.h"
#include "core/common/FileDescriptor.h"
#include "core/common/FileSystem.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <mutex>
#include <set>
#include <unordered_map>

namespace pollinet {

namespace {

bool pathExists(const std::string& path)
{
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0;
}

std::string_view lastPart(std::string_view fileName)
{
    size_t slash = fileName.rfind('/');
    return slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
}

// What happens to a watched folder that can make a number of a series free, or the memory of it
// wrong.
constexpr std::uint32_t WatchedEvents
    = IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// The numbers of each series this process knows to be taken, shared by every caller, kept true by
// one inotify instance that watches the series' folders.
class SeriesMemory {
public:
    SeriesMemory()
        : events_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
    }

    // The first number of the series that no file is known to have. Checked: that no file has
    // it now; else a creating caller learns it when the name turns out to be taken.
    unsigned long firstFree(const std::string& fileName, bool checked)
    {
        std::lock_guard lock(mutex_);
        readEvents();
        Series* series = seriesOf(fileName);
        if (!series) // not watched: every name probed
            return firstFreeFrom(fileName, 1);
        for (;;) {
            const unsigned long number
                = series->freed.empty() ? series->frontier : *series->freed.begin();
            if (!checked || !pathExists(nameInSeries(fileName, number)))
                return number;
            markTaken(*series, number); // by another writer since
        }
    }

    // The number is taken now (created by this process, or found taken by another writer).
    void taken(const std::string& fileName, unsigned long number)
    {
        std::lock_guard lock(mutex_);
        auto found = series_.find(fileName);
        if (found != series_.end())
            markTaken(found->second, number);
    }

private:
    struct Series {
        int watch; // of its folder
        // Every number below it is taken (1: the name itself), but those in freed.
        unsigned long frontier;
        std::set<unsigned long> freed;
    };

    static unsigned long firstFreeFrom(const std::string& fileName, unsigned long number)
    {
        while (pathExists(nameInSeries(fileName, number)))
            ++number;
        return number;
    }

    static void markTaken(Series& series, unsigned long number)
    {
        series.freed.erase(number);
        if (number == series.frontier)
            ++series.frontier;
    }

    // The series, watched from now on and probed once when it is new; nothing when its folder
    // cannot be watched.
    Series* seriesOf(const std::string& fileName) // guarded by mutex_
    {
        auto found = series_.find(fileName);
        if (found != series_.end())
            return &found->second;
        if (!events_.isOpen())
            return nullptr;
        std::string folder = parentDirectory(fileName);
        // Watched before the probe, so that no file deleted after it goes unseen.
        int watch = ::inotify_add_watch(
            events_.get(), folder.empty() ? "." : folder.c_str(), WatchedEvents);
        if (watch < 0)
            return nullptr;
        return &series_.emplace(fileName, Series { watch, firstFreeFrom(fileName, 1), {} })
                    .first->second;
    }

    // Takes in what the folders' watches have told since the last call.
    void readEvents() // guarded by mutex_
    {
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            ssize_t got = ::read(events_.get(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                takeEvent(*event);
            }
        }
    }

    void takeEvent(const inotify_event& event) // guarded by mutex_
    {
        if (event.mask & IN_Q_OVERFLOW) { // events were lost: every series probed again
            for (const auto& [name, series] : series_)
                ::inotify_rm_watch(events_.get(), series.watch);
            series_.clear();
            return;
        }
        if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
            std::erase_if(
                series_, [&](const auto& entry) { return entry.second.watch == event.wd; });
            if (event.mask & IN_MOVE_SELF)
                ::inotify_rm_watch(events_.get(), event.wd);
            return;
        }
        if (event.len == 0)
            return;
        const std::string_view name(event.name);
        for (auto& [fileName, series] : series_) {
            if (series.watch != event.wd)
                continue;
            std::optional<unsigned long> number = numberInSeries(fileName, name);
            if (number && *number < series.frontier)
                series.freed.insert(*number);
        }
    }

    std::mutex mutex_;
    FileDescriptor events_; // the inotify instance, when there is one
    std::unordered_map<std::string, Series> series_; // guarded by mutex_
};

SeriesMemory& seriesMemory()
{
    static SeriesMemory memory;
    return memory;
}

// The stem and the extension (with its dot) of a name's last part, split once at its last dot.
std::pair<std::string_view, std::string_view> stemAndExtension(std::string_view name)
{
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        dot = name.size();
    return { name.substr(0, dot), name.substr(dot) };
}

} // namespace

std::string nameInSeries(const std::string& fileName, unsigned long number)
{
    if (number <= 1)
        return fileName;
    const std::string_view name = lastPart(fileName);
    const auto [stem, extension] = stemAndExtension(name);
    return fileName.substr(0, fileName.size() - name.size()) + std::string(stem) + " ("
        + std::to_string(number) + ")" + std::string(extension);
}

std::optional<unsigned long> numberInSeries(const std::string& fileName, std::string_view name)
{
    const std::string_view own = lastPart(fileName);
    if (name == own)
        return 1;
    const auto [stem, extension] = stemAndExtension(own);
    if (name.size() < stem.size() + extension.size() + 4 || !name.starts_with(stem)
        || !name.ends_with(extension))
        return std::nullopt;
    std::string_view number
        = name.substr(stem.size(), name.size() - stem.size() - extension.size());
    if (!number.starts_with(" (") || !number.ends_with(")"))
        return std::nullopt;
    number = number.substr(2, number.size() - 3);
    unsigned long value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // One spelling per number: "(2)", never "(02)" or "(+2)".
    if (error != std::errc() || end != number.data() + number.size() || value < 2
        || number.front() == '0')
        return std::nullopt;
    return value;
}

std::string uniqueFileName(const std::string& fileName)
{
    return nameInSeries(fileName, seriesMemory().firstFree(fileName, true));
}

std::string createUniqueFile(const std::string& fileName, std::string_view bytes)
{
    for (;;) {
        // Not probed first: the exclusive creation is the probe.
        unsigned long number = seriesMemory().firstFree(fileName, false);
        std::string name = nameInSeries(fileName, number);
        bool created = createFileExclusively(name, bytes);
        // Taken either way now: by us, or by another writer.
        seriesMemory().taken(fileName, number);
        if (created)
            return name;
    }
}

} // namespace pollinet
