#pragma once

#include <stdexcept>
#include <string>

namespace pollinet {

// An error raised by the parser or the XPath evaluator: a kind name, as the original tool's
// exception classes were named ("Exception", "EListError", "ERegularExpressionError"), and a
// message. what() is the message alone.
class DomError : public std::runtime_error {
public:
    DomError(std::string kind, const std::string& message)
        : std::runtime_error(message)
        , kind_(std::move(kind))
    {
    }

    const std::string& kind() const noexcept { return kind_; }

private:
    std::string kind_;
};

// The error of a list read outside 0 .. Count - 1.
inline DomError listIndexError(int index)
{
    return DomError("EListError", "List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace pollinet
