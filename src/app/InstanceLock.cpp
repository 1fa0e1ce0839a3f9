/*
 * Guards a folder with a non-blocking exclusive flock. Acquire opens the file, tries the lock, and
 * either reports who holds it or writes its own process id; the open descriptor then carries the
 * lock until the destructor closes it.
 */
#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace app {

InstanceLock::~InstanceLock() {
    if (m_Fd >= 0) ::close(m_Fd); // closing drops the lock; the file stays for the next run
}

bool InstanceLock::Acquire(const std::string& folder, std::string& error) {
    const std::string file = (std::filesystem::path(folder) / kFileName).string();
    // Opened without O_TRUNC, since the holder's id must still be readable if the lock is refused.
    // O_CLOEXEC keeps a program started by exec from inheriting the lock.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "the lock file " + file + " couldn't be opened: " + std::strerror(errno);
        return false;
    }
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved at once, because the calls below can change errno.
        const int why = errno;
        if (why == EWOULDBLOCK) {
            char pid[32] = {};
            ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
            std::string holder = n > 0 ? std::string(pid, static_cast<size_t>(n)) : std::string();
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
            error = "another catgame" + (holder.empty() ? std::string() : " (process " + holder + ")") +
                    " is running on the data folder " + folder + "; quit it first, or give this one its own --data-dir";
        } else {
            error = "the lock file " + file + " couldn't be locked: " + std::strerror(why);
        }
        ::close(fd);
        return false;
    }
    // Only for the message above: the lock itself is what counts.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, or a shorter id would leave the tail of a longer one behind.
    if (::ftruncate(fd, 0) == 0) {
        ssize_t ignored = ::pwrite(fd, pid.data(), pid.size(), 0);
        (void)ignored;
    }
    m_Fd = fd;
    return true;
}

} // namespace app
