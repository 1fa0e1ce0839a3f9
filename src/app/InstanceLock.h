#pragma once
// One game per data folder: a second one would interleave the log and overwrite the saves of the
// first. The lock is an advisory lock (flock) on "catgame.lock" in the data folder, held for as
// long as this object lives; the system drops it when the process ends, however it ends, so a
// crashed run never leaves the folder locked. The file holds the holder's process id for the
// message of the one that is turned away.
#include <string>

namespace app {

class InstanceLock {
public:
    static constexpr const char* kFileName = "catgame.lock";

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock of the folder. False, with one line for the player in error, when another
    // process holds it or the lock file can't be made.
    bool Acquire(const std::string& folder, std::string& error);
    bool Held() const { return m_Fd >= 0; }

private:
    int m_Fd = -1;
};

} // namespace app
