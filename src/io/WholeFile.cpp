#include "io/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "io/ProgramInput.h"
#include "io/TextFile.h"
#include "util/FileIo.h"

namespace mirelto {

namespace {

// The regular file a path names through its links, or the path itself.
std::string Resolved(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

}  // namespace

WholeFile::WholeFile(const std::string& path) : path_(path), target_(Resolved(path)) {}

bool WholeFile::Open() {
    if (path_ == kStandardStream) {
        fd_ = STDOUT_FILENO;
        return true;
    }
    if (IsStreamPath(path_)) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        return fd_ >= 0;
    }
    fd_ = CreateTemporaryBeside(target_, temporary_);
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
    const bool written = ::fchmod(fd_, ModeForReplacing(target_)) == 0 && ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!written || !closed || ::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
    committed_ = true;
    return true;
}

}  // namespace mirelto
