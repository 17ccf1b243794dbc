// Reading and writing file descriptors, said once: a signal's interruption
// is retried and a short write is carried on, so that every caller keeps
// only its own error handling.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace mirelto {

// Reads what is there, up to `size` bytes: the count, 0 at the end, -1 with
// errno on failure. An interruption by a signal is read again while
// `retryAfterSignal` (when given) answers true; when it answers false, -1
// with errno EINTR, so that a caller waiting on a pipe can see a stop.
ssize_t ReadSome(int fd, void* buffer, size_t size, const std::function<bool()>& retryAfterSignal = {});

// ReadSome at `offset`, leaving the descriptor's own offset where it is.
ssize_t ReadSomeAt(int fd, void* buffer, size_t size, off_t offset);

// Writes all `size` bytes, however few each write takes; false with errno
// when one fails.
bool WriteAll(int fd, const void* data, size_t size);

// Whether `path` names a stream: a pipe, a FIFO, a socket or a device, that
// is something that exists and is neither a regular file nor a folder. The
// "-" of standard input is the caller's to decide.
bool IsStreamPath(const std::string& path);

}  // namespace mirelto
