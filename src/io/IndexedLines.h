// A text file whose lines are read on demand: the line starts are indexed
// once, and a line is read from the file and decoded only when asked for, so
// that a program of millions of lines can be shown without holding it.
//
// Lines are split as LineReader splits them (CR LF, LF or CR; a break at the
// very end adds no line; a UTF-8 or UTF-16 byte-order mark is honoured).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mirelto {

class IndexedLines {
public:
    // Indexes the file; raises InputFileError when it cannot be read.
    IndexedLines(const std::string& path, const std::string& encoding);
    ~IndexedLines();
    IndexedLines(const IndexedLines&) = delete;
    IndexedLines& operator=(const IndexedLines&) = delete;

    long Count() const { return static_cast<long>(starts_.size()) - 1; }
    // Line `index` (from 0) in UTF-8, without its break; "" outside the file.
    // Where the bytes stop decoding, U+FFFD ends the text.
    std::string Line(long index) const;

private:
    void Index(const char* data, size_t size, uint64_t offset);
    std::string Bytes(uint64_t from, uint64_t to) const;

    int fd_ = -1;
    std::string memory_;  // the whole text, decoded, when it is UTF-16
    std::string encoding_;
    // Where each line starts, then the end of the text; a line's own break
    // is cut off when it is read.
    std::vector<uint64_t> starts_;
    bool afterCr_ = false;
};

}  // namespace mirelto
