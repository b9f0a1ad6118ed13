/*
 * Prints a status and URL line for each item in list order, though items may finish in any order.
 * done_ marks finished rows and printed_ is the next row to print, so a finished row waits for
 * those before it: if row 1 ends first, nothing appears until row 0 does, then both. The first
 * write error is kept in failure_.
 */
#include "cli/StatusLines.h"

#include "cli/TerminalEscape.h"
#include "core/common/Text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pollinet::cli {

StatusLines::StatusLines(const UrlItemList& items, std::FILE* out)
    : items_(items)
    , out_(out)
    , outIsTerminal_(out && ::isatty(::fileno(out)))
    , done_(items.size())
{
    // Rows with a blank URL start as done, or they would hold back the rows after them.
    for (size_t row = 0; row < items.size(); ++row)
        done_[row] = isBlank(items[row].url());
    printReady();
}

void StatusLines::itemDone(ItemId id)
{
    if (auto row = items_.rowOf(id)) {
        done_[*row] = true;
        printReady();
    }
}

void StatusLines::printRest()
{
    if (!out_)
        return;
    // Prints the remaining rows with the status they have, finished or not.
    while (printed_ < items_.size())
        print(printed_++);
    if (std::fflush(out_) != 0 && failure_.empty())
        failure_ = std::strerror(errno);
}

void StatusLines::printReady()
{
    if (!out_)
        return;
    const size_t before = printed_;
    if (outIsTerminal_ && printed_ < items_.size() && done_[printed_])
        std::fputs("\r\033[K", out_); // the terminal's progress line, redrawn at its next tick
    while (printed_ < items_.size() && done_[printed_])
        print(printed_++);
    if (printed_ != before && std::fflush(out_) != 0 && failure_.empty())
        failure_ = std::strerror(errno);
}

void StatusLines::print(size_t row)
{
    if (std::fprintf(out_, "%s\t%s\n", std::string(statusWord(items_.status(row))).c_str(),
            escapedForTerminal(items_[row].url()).c_str())
            < 0
        && failure_.empty())
        failure_ = std::strerror(errno);
}

std::string closedStreamReason(std::FILE* out)
{
    // A FILE can exist over a closed descriptor; fcntl then fails. An empty answer means it is
    // open.
    if (::fcntl(::fileno(out), F_GETFD) == -1)
        return std::strerror(errno);
    return {};
}

} // namespace pollinet::cli
