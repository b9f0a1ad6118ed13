#pragma once

#include "core/common/FileDescriptor.h"

#include <string>

namespace pollinet {

// The lock a running instance holds for its whole life: a file named after the lock's name
// ("KELPMAR_Pollinet.lock") under which every instance takes a shared flock. No instance looks at
// who else holds it; it is there so that other programs (an installer, say) can tell whether the
// program is running: by the file, or by trying an exclusive lock on it. The last instance to end
// removes the file, so none is left behind once the program is gone.
class InstanceLock {
public:
    // Creates the file in the folder when missing and locks it. Never raises: when the file cannot
    // be made or locked the program runs all the same, holding nothing.
    InstanceLock(const std::string& folder, const std::string& name);
    // Releases the lock, and removes the file when no other instance holds it.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool isHeld() const { return file_.isOpen(); }
    const std::string& fileName() const { return fileName_; }

    // $XDG_RUNTIME_DIR when it is an absolute path (private to the user and cleared at log-out),
    // else the system's temporary folder.
    static std::string defaultFolder();

private:
    std::string fileName_;
    FileDescriptor file_; // locked, shared
};

} // namespace pollinet
