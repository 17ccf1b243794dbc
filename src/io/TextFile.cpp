#include "io/TextFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "io/OutputRecord.h"
#include "util/Errors.h"
#include "util/FileIo.h"
#include "util/Paths.h"

namespace mirelto {

namespace {

constexpr size_t kChunk = 1 << 18;
constexpr size_t kFlushAt = 1 << 20;
constexpr std::string_view kCrLf = "\r\n";
constexpr size_t kTemporaryUniquePart = 6;  // the XXXXXX mkostemp fills in

// Line breaks (CR LF, LF or CR) in a text.
long CountBreaks(std::string_view text) {
    long breaks = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++breaks;
        } else if (text[i] == '\r') {
            ++breaks;
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
    }
    return breaks;
}

// Whether a temporary file of ours can be taken: nobody holds its lock.  A
// running conversion locks its own.
bool Unlocked(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    bool free = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// The process named in a temporary's tail "<pid>-XXXXXX"; 0 when the tail
// has another form.
pid_t OwnerNamed(std::string_view tail) {
    const size_t dash = tail.find('-');
    if (dash == std::string_view::npos || tail.size() - dash - 1 != kTemporaryUniquePart) return 0;
    pid_t pid = 0;
    auto [end, error] = std::from_chars(tail.data(), tail.data() + dash, pid);
    return error == std::errc() && end == tail.data() + dash && pid > 0 ? pid : 0;
}

bool IsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Whether the temporary file `name` in the folder was left by a conversion
// that is no more.  Its lock alone cannot tell: a new file is locked only
// just after it is made.  So a temporary that names its process is taken
// only once that process has gone (never one of this process: another
// thread may have just made it); one of the older form, without a process,
// when it is not locked.
bool IsAbandoned(const std::string& path, std::string_view name) {
    if (name.empty() || name[0] != '.') return false;
    const size_t mark = name.rfind(OutputFile::kTemporaryMark);
    if (mark == std::string_view::npos) return false;
    const std::string_view tail = name.substr(mark + OutputFile::kTemporaryMark.size());
    if (const pid_t owner = OwnerNamed(tail); owner != 0)
        return owner != ::getpid() && IsGone(owner) && Unlocked(path);
    return tail.size() == kTemporaryUniquePart && Unlocked(path);
}

// Whether the folder is visited for the first time by this process.  A
// library run writes thousands of outputs into one folder: scanning it for
// each would make the run quadratic.
bool FirstVisit(const std::string& folder) {
    static std::mutex mutex;
    static std::unordered_set<std::string> visited;
    std::lock_guard<std::mutex> lock(mutex);
    return visited.insert(folder).second;
}

// Removes the temporary files of ours in the folder that conversions killed
// part-way left behind, once per folder and process.
void RemoveAbandonedTemporaries(const std::string& folder) {
    if (!FirstVisit(folder.empty() ? "." : folder)) return;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    while (dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.find(OutputFile::kTemporaryMark) == std::string_view::npos) continue;
        const std::string path = folder + std::string(name);
        if (IsAbandoned(path, name)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// Position of the first CR or LF, or npos.
size_t FindBreak(std::string_view text) {
    const void* lf = std::memchr(text.data(), '\n', text.size());
    size_t limit = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
    const void* cr = std::memchr(text.data(), '\r', limit);
    if (cr) return static_cast<size_t>(static_cast<const char*>(cr) - text.data());
    return lf ? limit : std::string_view::npos;
}

// The process's umask, read without changing it: setting it to read it back
// would let conversions on other threads create world-writable files and
// folders in between.
mode_t CurrentUmask() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char row[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(row, sizeof row, status) != nullptr)
            found = std::sscanf(row, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask);
    }
    static const mode_t fallback = [] {  // kernels before 4.7: read once
        mode_t current = ::umask(0);
        ::umask(current);
        return current;
    }();
    return fallback;
}

mode_t NewFileMode() { return 0666 & ~CurrentUmask(); }

}  // namespace

// ---- LineReader ----

int OpenInputFile(const std::string& path) {
    if (path.empty()) throw InputFileError(Msg::NoInputFile);
    if (IsDirectory(path)) throw InputFileError(Msg::InputIsFolder, {}, {path});
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw InputFileError(Msg::CannotOpen, {SystemReason()}, {path});
    return fd;
}

LineReader::LineReader(const std::string& path, const std::string& encoding)
    : path_(path), fd_(OpenInputFile(path)), encoding_(encoding) {}
LineReader::LineReader(int fd, const std::string& name, const std::string& encoding)
    : path_(name), fd_(fd), encoding_(encoding) {}

LineReader::LineReader(std::string_view bytes, const std::string& name, const std::string& encoding)
    : path_(name), inMemory_(true), memory_(bytes), encoding_(encoding) {}

LineReader::~LineReader() {
    delete decoder_;
    if (fd_ >= 0) ::close(fd_);
}

void LineReader::Invalid(Msg what, std::string_view detail) {
    const long line = lineNumber_ + CountBreaks(std::string_view(pending_).substr(consumed_)) + 1;
    throw DecodeError(what, {detail}, {path_, line});
}

bool LineReader::Fill() {
    if (eof_) return false;
    ssize_t got;
    std::string_view bytes;
    if (inMemory_) {
        got = static_cast<ssize_t>(std::min(memory_.size(), kChunk));
        bytes = memory_.substr(0, static_cast<size_t>(got));
        memory_.remove_prefix(static_cast<size_t>(got));
    } else {
        raw_.resize(kChunk);
        got = ReadSome(fd_, raw_.data(), raw_.size());
        if (got > 0) bytes = std::string_view(raw_.data(), static_cast<size_t>(got));
    }
    if (got < 0) throw InputFileError(Msg::CannotRead, {SystemReason()}, {path_, lineNumber_ + 1});
    if (!started_) {
        started_ = true;
        bytes.remove_prefix(ByteOrderMark(bytes, encoding_));
        decoder_ = new Decoder(encoding_);
    }
    if (consumed_ > 0) {
        pending_.erase(0, consumed_);
        consumed_ = 0;
    }
    if (got == 0) {
        eof_ = true;
        if (!decoder_->Finish()) Invalid(Msg::EndsInsideCharacter);
        return false;
    }
    size_t before = pending_.size();
    const bool ok = decoder_->Feed(bytes.data(), bytes.size(), pending_);
    if (pending_.find('\0', before) != std::string::npos) {
        pending_.resize(pending_.find('\0', before));
        Invalid(Msg::NulCharacter);
    }
    if (!ok) Invalid(Msg::InvalidText, encoding_);
    return true;
}

bool LineReader::Next(std::string& line) {
    std::string_view view;
    if (!NextView(view)) return false;
    line.assign(view);
    return true;
}

bool LineReader::NextView(std::string_view& line) {
    for (;;) {
        std::string_view rest = std::string_view(pending_).substr(consumed_);
        size_t at = FindBreak(rest);
        // A CR at the very end of what is decoded may still be followed by LF.
        bool decided = at != std::string_view::npos && (rest[at] == '\n' || at + 1 < rest.size() || eof_);
        if (decided) {
            line = rest.substr(0, at);
            size_t breakLength = (rest[at] == '\r' && at + 1 < rest.size() && rest[at + 1] == '\n') ? 2 : 1;
            consumed_ += at + breakLength;
            ++lineNumber_;
            return true;
        }
        if (!Fill()) {
            rest = std::string_view(pending_).substr(consumed_);
            if (rest.empty()) return false;
            at = FindBreak(rest);
            line = rest.substr(0, at);
            consumed_ += at == std::string_view::npos ? rest.size() : at + 1;
            ++lineNumber_;
            return true;
        }
    }
}

ProgramShape ScanProgramShape(const std::string& path, const std::string& encoding) {
    LineReader reader(path, encoding);
    return ScanProgramShape(reader);
}

ProgramShape ScanProgramShape(LineReader& reader, LineMarkTest isMark) {
    ProgramShape shape;
    std::string_view line;
    while (reader.NextView(line)) {
        if (isMark != nullptr && shape.firstMarkedLine == 0 && isMark(line))
            shape.firstMarkedLine = reader.LineNumber();
        if (line.find_first_not_of(" \t") != std::string_view::npos) shape.lastContentLine = reader.LineNumber();
    }
    shape.lines = reader.LineNumber();
    return shape;
}

// ---- OutputFile ----

OutputTarget TargetOf(const std::string& path) {
    if (path == kStandardStream || IsStreamPath(path)) return {path, true};
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {path, false};
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return {path, false};
    std::string resolved(real);
    std::free(real);
    return {resolved, false};
}

int CreateTemporaryBeside(const std::string& path, std::string& temporary) {
    PathParts parts;
    SplitPath(path, parts);
    RemoveAbandonedTemporaries(parts.folder);
    const std::string tail = std::string(OutputFile::kTemporaryMark) + std::to_string(::getpid()) + "-XXXXXX";
    // The temporary's name must fit wherever the output's does: a long name
    // is cut to leave room for the mark (the mark, not the name, tells a
    // temporary of ours).
    std::string own = parts.name + parts.extension;
    if (1 + own.size() + tail.size() > static_cast<size_t>(NAME_MAX)) own.resize(NAME_MAX - 1 - tail.size());
    temporary = parts.folder + "." + own + tail;
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        temporary.clear();
        return -1;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);  // marks the file as in use
    return fd;
}

mode_t ModeForReplacing(const std::string& path) {
    struct stat existing {};
    return ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
}

OutputFile::OutputFile(const std::string& path, const std::string& encoding) : path_(path), encoder_(encoding) {
    fd_ = CreateTemporaryBeside(path, tempPath_);
    if (fd_ < 0) Fail(Msg::CannotCreateOutput);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void OutputFile::Fail(Msg what) { throw OutputFileError(what, {SystemReason()}, {path_}); }

void MemoryOutput::AddLine(std::string_view line) {
    if (!encoder_.Encode(line, bytes_)) throw EncodeError(Msg::Unencodable);
    bytes_ += kCrLf;
}

void OutputFile::AddLine(std::string_view line) {
    if (!encoder_.Encode(line, buffer_)) throw EncodeError(Msg::Unencodable);
    buffer_ += kCrLf;
    if (buffer_.size() >= kFlushAt) Flush();
}

void OutputFile::Clear() {
    buffer_.clear();
    written_.Restart();
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) Fail(Msg::CannotEmptyOutput);
}

void OutputFile::Flush() {
    if (!WriteAll(fd_, buffer_.data(), buffer_.size())) Fail(Msg::CannotWriteOutput);
    written_.Add(buffer_.data(), buffer_.size());
    buffer_.clear();
}

bool OutputFile::Commit(const ReplaceOptions& replace, const std::string& input) {
    Flush();
    // A replaced output keeps its owner where the system lets us (a run as
    // root); elsewhere the new one is the writer's, as a new file is.
    struct stat existing {};
    if (::stat(path_.c_str(), &existing) == 0 && ::fchown(fd_, existing.st_uid, existing.st_gid) != 0) errno = 0;
    if (::fchmod(fd_, ModeForReplacing(path_)) != 0 || ::fsync(fd_) != 0) Fail(Msg::CannotWriteOutput);
    const PendingRecord record(fd_, path_, &written_);
    if (::close(fd_) != 0) {
        fd_ = -1;
        Fail(Msg::CannotWriteOutput);
    }
    fd_ = -1;
    if (!PlaceOutput(tempPath_, path_, replace, input)) return false;
    committed_ = true;
    record.Placed();
    return true;
}

}  // namespace mirelto
