#include "io/StreamOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/Errors.h"

namespace mirelto {

namespace {
constexpr size_t kFlushAt = 1 << 16;
constexpr std::string_view kCrLf = "\r\n";
}  // namespace

StreamOutput::StreamOutput(int fd, const std::string& name, const std::string& encoding, bool dropUntilClear)
    : fd_(fd), name_(name), encoder_(encoding), dropping_(dropUntilClear) {}

void StreamOutput::Fail(const std::string& what) {
    OutputFileError error(what);
    error.SetLocation(name_, 0);
    throw error;
}

void StreamOutput::AddLine(std::string_view line) {
    if (!encoder_.Encode(line, buffer_))
        throw EncodeError("a character of this line cannot be written in the output encoding");
    buffer_ += kCrLf;
    if (dropping_) {
        buffer_.clear();
        return;
    }
    if (buffer_.size() >= kFlushAt) Flush();
}

void StreamOutput::Clear() {
    // Lines already out cannot be taken back; that happens only when the
    // program changed between the two readings.
    if (written_) Fail("the program changed while it was being converted");
    buffer_.clear();
    dropping_ = false;
}

void StreamOutput::Finish() { Flush(); }

void StreamOutput::Flush() {
    const char* data = buffer_.data();
    size_t left = buffer_.size();
    if (left > 0) written_ = true;
    while (left > 0) {
        ssize_t written = ::write(fd_, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) Fail(std::string("cannot write: ") + std::strerror(errno));
        data += written;
        left -= static_cast<size_t>(written);
    }
    buffer_.clear();
}

}  // namespace mirelto
