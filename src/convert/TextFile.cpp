/*
 * Decodes a program from a descriptor or from memory into lines without their breaks, and writes
 * converted lines to a temporary file that takes the output's name only on commit. Reading appends
 * decoded chunks to a buffer and cuts lines from its front, so a viewed line lasts only until the
 * next read. Output lines are encoded into a second buffer and flushed to the temporary file.
 * Commit comes last, since it closes the descriptor; an output destroyed without a successful
 * commit deletes its temporary file.
 */
#include "convert/TextFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "convert/OutputRecord.h"
#include "util/Errors.h"
#include "util/Paths.h"

namespace mirelto {

namespace {

constexpr size_t kChunk = 1 << 18;
constexpr size_t kFlushAt = 1 << 20;
constexpr std::string_view kCrLf = "\r\n";

// Reads errno, so it has to run before another system call can change it.
std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Line breaks (CR LF, LF or CR) in a text.
long CountBreaks(std::string_view text) {
    long breaks = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++breaks;
        } else if (text[i] == '\r') {
            ++breaks;
            // CR LF is one break: "A\r\nB\rC" counts 2.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
    }
    return breaks;
}

// Removes temporary files of ours for this output that a conversion killed
// part-way left behind.  A running conversion holds a lock on its own, so
// only abandoned ones are removed.
void RemoveAbandonedTemporaries(const std::string& folder, const std::string& prefix) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        // mkostemp replaces the six X of the template, so a name of any other length is not one of
        // these temporaries.
        if (name.substr(0, prefix.size()) != prefix || name.size() != prefix.size() + 6) continue;
        // Joined without a separator, so a folder that is not empty must end in its own.
        std::string path = folder + std::string(name);
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat info {};
        // The lock attempt does not wait: it fails at once while a running conversion holds the
        // file. Links and anything but regular files are passed over as well.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// Position of the first CR or LF, or npos.
size_t FindBreak(std::string_view text) {
    const void* lf = std::memchr(text.data(), '\n', text.size());
    size_t limit = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
    // Looking for CR only in front of the LF makes the earlier break win: in "ab\rc\nd" the LF is
    // at 4 and the CR at 2, so 2 is returned. It also keeps a text with LF breaks from being
    // scanned to its end for each line.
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
    // The mask is 0 for a moment here; a static initializer runs once even when several threads
    // arrive together.
    static const mode_t fallback = [] {  // kernels before 4.7: read once
        mode_t current = ::umask(0);
        ::umask(current);
        return current;
    }();
    return fallback;
}

// With a umask of 022 this gives 0644.
mode_t NewFileMode() { return 0666 & ~CurrentUmask(); }

}  // namespace

// ---- LineReader ----

int OpenInputFile(const std::string& path) {
    if (path.empty()) throw InputFileError("no input file was given");
    // Opening a folder for reading succeeds and only the later read fails, so it is refused here
    // with a clearer message.
    if (IsDirectory(path)) {
        InputFileError error("is a folder, not a program file");
        error.SetLocation(path, 0);
        throw error;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        InputFileError error(SystemError("cannot open"));
        error.SetLocation(path, 0);
        throw error;
    }
    return fd;
}

LineReader::LineReader(const std::string& path, const std::string& encoding)
    : path_(path), fd_(OpenInputFile(path)), encoding_(encoding) {}
// Takes over the descriptor: the destructor closes it.
LineReader::LineReader(int fd, const std::string& name, const std::string& encoding)
    : path_(name), fd_(fd), encoding_(encoding) {}

// The bytes are viewed, not copied, so they must outlive the reading.
LineReader::LineReader(std::string_view bytes, const std::string& name, const std::string& encoding)
    : path_(name), inMemory_(true), memory_(bytes), encoding_(encoding) {}

LineReader::~LineReader() {
    delete decoder_;
    if (fd_ >= 0) ::close(fd_);
}

void LineReader::Invalid(const std::string& what) {
    DecodeError error(what);
    error.SetLocation(path_, lineNumber_ + CountBreaks(std::string_view(pending_).substr(consumed_)) + 1);
    throw error;
}

// Appends one decoded chunk to the pending text; false means the input has ended. Since it moves
// that text, views into it must be taken again afterwards.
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
        do {
            got = ::read(fd_, raw_.data(), raw_.size());
        } while (got < 0 && errno == EINTR);
        if (got > 0) bytes = std::string_view(raw_.data(), static_cast<size_t>(got));
    }
    if (got < 0) {
        InputFileError error(SystemError("cannot read"));
        error.SetLocation(path_, lineNumber_ + 1);
        throw error;
    }
    // A byte order mark can stand only at the very start. An empty input passes here too, so the
    // decoder exists when the end is handled below.
    if (!started_) {
        started_ = true;
        bytes.remove_prefix(ByteOrderMark(bytes, encoding_));
        decoder_ = new Decoder(encoding_);
    }
    // Lines already handed out are dropped once per chunk rather than once per line, which would
    // move the remaining text each time.
    if (consumed_ > 0) {
        pending_.erase(0, consumed_);
        consumed_ = 0;
    }
    if (got == 0) {
        eof_ = true;
        // A character may be split between two chunks, so an incomplete one is an error only at
        // the end.
        if (!decoder_->Finish()) Invalid("the file ends inside a character");
        return false;
    }
    size_t before = pending_.size();
    bool ok = decoder_->Feed(bytes.data(), bytes.size(), pending_);
    if (pending_.find('\0', before) != std::string::npos) {
        // Cutting at the NUL keeps breaks behind it out of the line number that Invalid works out.
        pending_.resize(pending_.find('\0', before));
        Invalid("NUL character in the program");
    }
    if (!ok) Invalid("bytes that are not valid " + encoding_ + " text");
    return true;
}

// Copies the line, so it stays valid after further reads.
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
            // What is left is a last line without a break, or one ending in a lone CR: "M30\r"
            // gives "M30" and then nothing. A file that ends in a break yields no extra empty
            // line.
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
        // Zero means no mark found yet; after the first hit the test is not called again.
        if (isMark != nullptr && shape.firstMarkedLine == 0 && isMark(line))
            shape.firstMarkedLine = reader.LineNumber();
        for (char c : line) {
            if (c != ' ' && c != '\t') {
                shape.lastContentLine = reader.LineNumber();
                break;
            }
        }
    }
    shape.lines = reader.LineNumber();
    return shape;
}

// ---- OutputFile ----

OutputFile::OutputFile(const std::string& path, const std::string& encoding) : path_(path), encoder_(encoding) {
    PathParts parts;
    SplitPath(path, parts);
    std::string prefix = "." + parts.name + parts.extension + std::string(kTemporaryMark);
    // Runs before this object's own file exists, so that file cannot be among those examined.
    RemoveAbandonedTemporaries(parts.folder, prefix);
    tempPath_ = parts.folder + prefix + "XXXXXX";
    // Writes the generated name back into tempPath_.
    fd_ = ::mkostemp(tempPath_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        tempPath_.clear();
        Fail(SystemError("cannot create the output file"));
    }
    ::flock(fd_, LOCK_EX | LOCK_NB);  // marks the file as in use
}

// Commit sets fd_ to -1 once it has closed it, which prevents a second close here.
OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void OutputFile::Fail(const std::string& what) {
    OutputFileError error(what);
    error.SetLocation(path_, 0);
    throw error;
}

namespace {
constexpr const char* kUnencodable = "a character of this line cannot be written in the output encoding";
}  // namespace

void MemoryOutput::AddLine(std::string_view line) {
    if (!encoder_.Encode(line, bytes_)) throw EncodeError(kUnencodable);
    // The break is added as two plain bytes, without going through the encoder.
    bytes_ += kCrLf;
}

void OutputFile::AddLine(std::string_view line) {
    if (!encoder_.Encode(line, buffer_)) throw EncodeError(kUnencodable);
    buffer_ += kCrLf;
    if (buffer_.size() >= kFlushAt) Flush();
}

void OutputFile::Clear() {
    buffer_.clear();
    // Truncating does not move the write position; without the seek the next write would leave a
    // gap of zero bytes at the start.
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) Fail(SystemError("cannot empty the output file"));
}

void OutputFile::Flush() {
    const char* data = buffer_.data();
    size_t left = buffer_.size();
    while (left > 0) {
        ssize_t written = ::write(fd_, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) Fail(SystemError("cannot write the output file"));
        // A write may take only part of the data, so the loop goes on with the rest.
        data += written;
        left -= static_cast<size_t>(written);
    }
    buffer_.clear();
}

bool OutputFile::Commit(const ReplaceOptions& replace, const std::string& input) {
    Flush();
    struct stat existing {};
    // An existing output passes its permission bits on. The mode must be set either way, because
    // mkostemp creates files readable and writable by the owner only.
    mode_t mode = ::stat(path_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
    // The data is forced to disk before the file gets its final name, so a crash cannot leave that
    // name on unwritten content.
    if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) Fail(SystemError("cannot write the output file"));
    // Needs the descriptor while it is still open, and is told of success only after the file has
    // been placed.
    const PendingRecord record(fd_, path_);
    // Closing can still report a failed write, so its result counts too.
    if (::close(fd_) != 0) {
        fd_ = -1;
        Fail(SystemError("cannot write the output file"));
    }
    fd_ = -1;
    // On false committed_ stays unset and the destructor removes the temporary file.
    if (!PlaceOutput(tempPath_, path_, replace, input)) return false;
    committed_ = true;
    record.Placed();
    return true;
}

}  // namespace mirelto
