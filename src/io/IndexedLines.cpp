#include "io/IndexedLines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/Encoding.h"
#include "io/TextFile.h"
#include "util/Errors.h"
#include "util/FileIo.h"

namespace mirelto {

namespace {

constexpr size_t kChunk = 1 << 18;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

[[noreturn]] void Unreadable(const std::string& path) {
    throw InputFileError(Msg::CannotRead, {SystemReason()}, {path});
}

}  // namespace

IndexedLines::IndexedLines(const std::string& path, const std::string& encoding) : encoding_(encoding) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) Unreadable(path);
    starts_.push_back(0);
    std::string chunk(kChunk, '\0');
    uint64_t offset = 0;
    for (;;) {
        const ssize_t got = ReadSome(fd_, chunk.data(), chunk.size());
        if (got < 0) Unreadable(path);
        if (got == 0) break;
        const std::string_view piece(chunk.data(), static_cast<size_t>(got));
        std::string mark;
        const size_t markLength = offset == 0 ? ByteOrderMark(piece, mark) : 0;
        // A UTF-16 or UTF-32 file, by its mark or by the encoding it is read
        // in, is decoded as a whole: its line breaks are not single bytes.
        const bool wide = markLength > 0 ? !IsUtf8Name(mark) : offset == 0 && !KeepsAscii(encoding_);
        if (wide) {
            ::close(fd_);
            fd_ = -1;
            LineReader reader(path, encoding);
            for (std::string line; reader.Next(line);) memory_ += line + '\n';
            starts_.assign(1, 0);
            afterCr_ = false;
            encoding_ = "UTF-8";
            Index(memory_.data(), memory_.size(), 0);
            offset = memory_.size();
            break;
        }
        if (markLength > 0) {
            starts_[0] = markLength;
            encoding_ = mark;
        }
        Index(piece.data(), piece.size(), offset);
        offset += piece.size();
    }
    // The text's end closes the last line; a break at the very end adds none.
    if (starts_.back() != offset) starts_.push_back(offset);
}

IndexedLines::~IndexedLines() {
    if (fd_ >= 0) ::close(fd_);
}

void IndexedLines::Index(const char* data, size_t size, uint64_t offset) {
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\n') {
            // The LF of a CR LF: the line already started after the CR.
            if (afterCr_) starts_.back() = offset + i + 1;
            else starts_.push_back(offset + i + 1);
            afterCr_ = false;
        } else if (c == '\r') {
            starts_.push_back(offset + i + 1);
            afterCr_ = true;
        } else {
            afterCr_ = false;
        }
    }
}

std::string IndexedLines::Bytes(uint64_t from, uint64_t to) const {
    if (fd_ < 0) return memory_.substr(from, to - from);
    std::string bytes(to - from, '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ReadSomeAt(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(from + done));
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

std::string IndexedLines::Line(long index) const {
    if (index < 0 || index >= Count()) return "";
    std::string bytes = Bytes(starts_[static_cast<size_t>(index)], starts_[static_cast<size_t>(index) + 1]);
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    std::string text;
    Decoder decoder(encoding_, false);  // shown, never written back
    // The conversion has read these bytes, so they decode; a file changed
    // since shows where it stops decoding.
    if (!decoder.Feed(bytes.data(), bytes.size(), text) || !decoder.Finish()) text += kReplacement;
    return text;
}

}  // namespace mirelto
