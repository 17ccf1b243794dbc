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

void StreamOutput::Fail(Msg what, std::string_view detail) { throw OutputFileError(what, {detail}, {name_}); }

void StreamOutput::AddLine(std::string_view line) {
    if (!encoder_.Encode(line, buffer_))
        throw EncodeError(Msg::Unencodable);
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
    if (written_) Fail(Msg::ProgramChanged);
    buffer_.clear();
    dropping_ = false;
}

void StreamOutput::Finish() { Flush(); }

void StreamOutput::Flush() {
    if (!buffer_.empty()) written_ = true;
    if (!WriteAll(fd_, buffer_.data(), buffer_.size())) Fail(Msg::CannotWriteStream, SystemReason());
    buffer_.clear();
}

}  // namespace mirelto
