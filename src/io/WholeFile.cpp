#include "io/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/TextFile.h"
#include "util/FileIo.h"

namespace mirelto {

WholeFile::WholeFile(const std::string& path) : path_(path), target_(TargetOf(path)) {}

bool WholeFile::Open() {
    if (path_ == kStandardStream) {
        fd_ = STDOUT_FILENO;
        return true;
    }
    if (target_.stream) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        return fd_ >= 0;
    }
    fd_ = CreateTemporaryBeside(target_.path, temporary_);
    return fd_ >= 0;
}

WholeFile::~WholeFile() {
    if (fd_ > STDERR_FILENO) ::close(fd_);
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

bool WholeFile::Write(std::string_view bytes) { return fd_ >= 0 && WriteAll(fd_, bytes.data(), bytes.size()); }

bool WholeFile::Commit() {
    if (temporary_.empty()) {  // written in place
        committed_ = fd_ >= 0;
        return committed_;
    }
    const bool written = ::fchmod(fd_, ModeForReplacing(target_.path)) == 0 && ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!written || !closed || ::rename(temporary_.c_str(), target_.path.c_str()) != 0) return false;
    committed_ = true;
    return true;
}

}  // namespace mirelto
