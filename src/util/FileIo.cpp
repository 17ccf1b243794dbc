/*
 * Wraps the system calls so that a call interrupted by a signal is made again in one place,
 * RetryInterrupted, which the reads and WriteAll share.
 */
#include "util/FileIo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mirelto {

namespace {

// Calls `attempt` again while it fails with EINTR and `retry` agrees.
template <typename Attempt>
ssize_t RetryInterrupted(Attempt attempt, const std::function<bool()>& retry = {}) {
    for (;;) {
        const ssize_t result = attempt();
        if (result >= 0 || errno != EINTR) return result;
        if (retry && !retry()) {
            // `retry` may have changed errno, so EINTR is put back for the caller to see.
            errno = EINTR;
            return -1;
        }
    }
}

}  // namespace

ssize_t ReadSome(int fd, void* buffer, size_t size, const std::function<bool()>& retryAfterSignal) {
    return RetryInterrupted([&] { return ::read(fd, buffer, size); }, retryAfterSignal);
}

ssize_t ReadSomeAt(int fd, void* buffer, size_t size, off_t offset) {
    return RetryInterrupted([&] { return ::pread(fd, buffer, size, offset); });
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* next = static_cast<const char*>(data);
    // If 100 bytes are asked for and 60 written, the next round writes the other 40. A size of 0
    // succeeds without a call.
    while (size > 0) {
        const ssize_t written = RetryInterrupted([&] { return ::write(fd, next, size); });
        if (written < 0) return false;
        next += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool IsStreamPath(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a FIFO counts as a stream; a path it cannot reach does not.
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

}  // namespace mirelto
