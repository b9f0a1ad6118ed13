#pragma once

#include "core/urllist/UrlItemList.h"

#include <cstdio>
#include <string>
#include <vector>

namespace pollinet::cli {

// The runner's standard output: per item, in list order, its status word, a tab and its URL
// (escaped, so no list can forge a line). A line is printed as soon as its item and every item
// before it are done, not only at the end. A failed write is remembered rather than lost, so the
// run cannot end as a success with its statuses missing.
class StatusLines {
public:
    // items: the run's list, which outlives this. Items with a blank URL are never requested and
    // count as done from the start. A null out prints nothing (the JSON lines take standard
    // output).
    StatusLines(const UrlItemList& items, std::FILE* out);

    // The item's request has ended; its status is in the list. On the thread that changes the
    // list.
    void itemDone(ItemId id);
    // Once the run has ended: the lines not yet printed (items passed over after a stop).
    void printRest();

    // Why writing failed; empty while every write went through.
    const std::string& failure() const { return failure_; }

private:
    void printReady();
    void print(size_t row);

    const UrlItemList& items_;
    std::FILE* out_;
    bool outIsTerminal_; // asked once: the progress line is cleared before new lines
    std::vector<bool> done_;
    size_t printed_ = 0;
    std::string failure_;
};

// Why out cannot take the statuses at all (its descriptor is closed, and the first file or
// connection opened would receive them); empty when it can.
std::string closedStreamReason(std::FILE* out);

} // namespace pollinet::cli
