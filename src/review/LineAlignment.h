// The alignment of a program with its conversion: for each input line, how
// many output lines had been written once it was handled.
//
// Nearly every input line gives a few output lines, most often one, so an
// end is kept as its line's count of output lines, a byte each, with the
// running end written down every 16 lines, so that an end is found in a
// few steps: a million-line program takes a megabyte and a half rather
// than eight.  A count that does not fit a byte keeps its end whole,
// aside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace mirelto {

class LineAlignment {
public:
    // The number of input lines aligned.
    size_t size() const { return counts_.size(); }
    bool empty() const { return counts_.empty(); }
    // The output lines written once input line i + 1 was handled.
    long operator[](size_t i) const;

    // Input line `lineNumber` (from 1) was handled with `outputLines`
    // written.  Lines skipped since the last one aligned end where this one
    // does; a line aligned again is aligned anew, the lines after it dropped.
    void LineEnd(long lineNumber, long outputLines);
    // Every line aligned so far gave nothing (the output was emptied).
    void Clear();

private:
    static constexpr size_t kStride = 16;        // lines between two running ends
    static constexpr std::uint8_t kAside = 255;  // the end is kept in aside_

    void Truncate(size_t lines);
    std::vector<std::uint8_t> counts_;
    std::vector<long> marks_;  // marks_[k]: the end before line k * kStride + 1
    std::vector<std::pair<size_t, long>> aside_;  // (index, end), in line order
    long last_ = 0;  // the end of the latest line aligned
};

// The output lines of input line `line` (from 1): from the first, counted
// from 0, up to the end.  Lines the pass never reached produced nothing.
long OutputBegin(const LineAlignment& ends, long line);
long OutputEnd(const LineAlignment& ends, long line);

}  // namespace mirelto
