#pragma once

#include <string>

namespace pollinet::cli {

// Takes an exclusive lock (flock) on the open file without waiting; it lasts until the descriptor
// is closed, so a process killed in any way lets it go. Raises Error(errorkind::InvalidOperation)
// when another open file holds it, with `what` ("The state file \"run.state\"") and, where the
// system tells it, the process that holds it.
void lockExclusively(int fd, const std::string& what);

} // namespace pollinet::cli
