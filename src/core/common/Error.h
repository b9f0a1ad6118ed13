#pragma once

#include <stdexcept>
#include <string>

namespace pollinet {

// A failure as users see it: a short kind name ("EIdReadTimeout") and a message. Every error the
// core raises on purpose is one of these; what() is the message alone.
class Error : public std::runtime_error {
public:
    Error(std::string kind, const std::string& message)
        : std::runtime_error(message)
        , kind_(std::move(kind))
    {
    }

    const std::string& kind() const noexcept { return kind_; }
    std::string message() const { return what(); }

private:
    std::string kind_;
};

// An error that fails the one item it arose for, wherever in the item's handling it is raised,
// while the run goes on: a limit that keeps one page from taking the process's time and memory.
// Unlike the other errors of a reduction, it is never answered with an empty result.
class ItemFailure : public Error {
public:
    using Error::Error;
};

} // namespace pollinet
