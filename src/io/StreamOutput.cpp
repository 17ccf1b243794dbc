#include "io/StreamOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/Errors.h"
#include "util/FileIo.h"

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
    if (!buffer_.empty()) written_ = true;
    if (!WriteAll(fd_, buffer_.data(), buffer_.size())) Fail(std::string("cannot write: ") + std::strerror(errno));
    buffer_.clear();
}

}  // namespace mirelto
