#include "io/ProgramInput.h"

#include <fcntl.h>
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
    if (!NeedsCopy(path)) return;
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
    if (copy_ >= 0) ::close(copy_);
}

void ProgramInput::Spool(int from, const std::function<bool()>& stopRequested) {
    copy_ = NamelessTemporary();
    if (copy_ < 0) Fail(name_, Msg::CannotCopyTo, TemporaryFolder());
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
        if (!WriteAll(copy_, piece.data(), static_cast<size_t>(got))) Fail(name_, Msg::CannotCopy);
    }
}

std::unique_ptr<LineReader> ProgramInput::Open(const std::string& encoding) const {
    if (copy_ < 0) return std::make_unique<LineReader>(path_, encoding);
    return std::make_unique<LineReader>(OpenBytes(), name_, encoding);
}

int ProgramInput::OpenBytes() const {
    if (copy_ < 0) return OpenInputFile(path_);
    // The readers take turns, so one shared offset, rewound, serves them all.
    int fd = ::fcntl(copy_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        if (fd >= 0) ::close(fd);
        Fail(name_, Msg::CannotReadCopy);
    }
    return fd;
}

}  // namespace mirelto
