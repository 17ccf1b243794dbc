#include "io/ProgramInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "util/Errors.h"
#include "util/FileIo.h"

namespace mirelto {

namespace {

constexpr size_t kPiece = 1 << 16;

// Raises the failure with the system's reason for it.
[[noreturn]] void Fail(const std::string& name, Msg what, std::string_view detail = {}) {
    const std::string reason = SystemReason();
    if (detail.empty()) throw InputFileError(what, {reason}, {name});
    throw InputFileError(what, {detail, reason}, {name});
}

// Only what has a fixed content can be opened a second time and read again;
// a path that is missing or a folder is left to the reader, which says so.
bool NeedsCopy(const std::string& path) {
    return path == kStandardStream || IsStreamPath(path);
}

// The folder of temporary files: TMPDIR, as every tool takes it, or /tmp.
std::string TemporaryFolder() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// A temporary file without a name, in TemporaryFolder().
int NamelessTemporary() {
    const std::string folder = TemporaryFolder();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // File systems without O_TMPFILE: a named file, unlinked at once.
    std::string pattern = folder + "/mirelto-input-XXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(pattern.c_str());
    return fd;
}

}  // namespace

ProgramInput::ProgramInput(const std::string& path, const std::function<bool()>& stopRequested)
    : path_(path), name_(path == kStandardStream ? kStandardInputName : path) {
    if (!NeedsCopy(path)) {
        bytes_ = OpenInputFile(path);
        struct stat info {};
        if (::fstat(bytes_, &info) == 0) {
            openedSize_ = info.st_size;
            openedTime_ = static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
        }
        return;
    }
    int from = STDIN_FILENO;
    if (path != kStandardStream) {
        // Opening a FIFO waits for its writer; an interruption may end that.
        while ((from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC)) < 0) {
            if (errno != EINTR) Fail(name_, Msg::CannotOpen);
            if (stopRequested()) {
                stopped_ = true;
                return;
            }
        }
    }
    try {
        Spool(from, stopRequested);
    } catch (...) {
        if (from != STDIN_FILENO) ::close(from);
        throw;
    }
    if (from != STDIN_FILENO) ::close(from);
}

ProgramInput::~ProgramInput() {
    if (bytes_ >= 0) ::close(bytes_);
}

bool ProgramInput::ChangedSinceOpened() const {
    if (isCopy_ || bytes_ < 0) return false;
    struct stat info {};
    if (::fstat(bytes_, &info) != 0) return true;
    const long long time = static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return info.st_size != openedSize_ || time != openedTime_;
}

void ProgramInput::Spool(int from, const std::function<bool()>& stopRequested) {
    bytes_ = NamelessTemporary();
    if (bytes_ < 0) Fail(name_, Msg::CannotCopyTo, TemporaryFolder());
    isCopy_ = true;
    std::string piece(kPiece, '\0');
    // A stop comes as a signal, which ends a read that waits on a pipe.
    const auto carryOn = [&] { return !stopRequested(); };
    for (;;) {
        if (stopRequested()) {
            stopped_ = true;
            return;
        }
        const ssize_t got = ReadSome(from, piece.data(), piece.size(), carryOn);
        if (got < 0 && errno == EINTR) {
            stopped_ = true;
            return;
        }
        if (got < 0) Fail(name_, Msg::CannotRead);
        if (got == 0) return;
        if (!WriteAll(bytes_, piece.data(), static_cast<size_t>(got))) Fail(name_, Msg::CannotCopy);
    }
}

std::unique_ptr<LineReader> ProgramInput::Open(const std::string& encoding) const {
    return std::make_unique<LineReader>(OpenBytes(), name_, encoding);
}

int ProgramInput::OpenBytes() const {
    // The readers take turns, so one shared offset, rewound, serves them all.
    int fd = ::fcntl(bytes_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        if (fd >= 0) ::close(fd);
        Fail(name_, isCopy_ ? Msg::CannotReadCopy : Msg::CannotRead);
    }
    return fd;
}

}  // namespace mirelto
