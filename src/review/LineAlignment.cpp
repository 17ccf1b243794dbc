#include "review/LineAlignment.h"

#include <algorithm>
#include <climits>

namespace mirelto {

long LineAlignment::operator[](size_t i) const {
    const size_t first = i - i % kStride;
    long end = marks_[first / kStride];
    for (size_t j = first; j <= i; ++j) {
        if (counts_[j] != kAside) {
            end += counts_[j];
            continue;
        }
        const auto at = std::lower_bound(aside_.begin(), aside_.end(), std::pair<size_t, long>(j, LONG_MIN));
        end = at->second;
    }
    return end;
}

void LineAlignment::LineEnd(long lineNumber, long outputLines) {
    if (lineNumber < 1) return;
    const auto line = static_cast<size_t>(lineNumber);
    if (line <= counts_.size()) Truncate(line - 1);
    // Every line from the last one aligned to this one ends where this one does.
    long end = last_;
    while (counts_.size() < line) {
        if (counts_.size() % kStride == 0) marks_.push_back(end);
        const long count = outputLines - end;
        if (count >= 0 && count < kAside) {
            counts_.push_back(static_cast<std::uint8_t>(count));
        } else {
            aside_.emplace_back(counts_.size(), outputLines);
            counts_.push_back(kAside);
        }
        end = outputLines;
    }
    last_ = outputLines;
}

void LineAlignment::Truncate(size_t lines) {
    counts_.resize(lines);
    marks_.resize((lines + kStride - 1) / kStride);
    while (!aside_.empty() && aside_.back().first >= lines) aside_.pop_back();
    last_ = lines == 0 ? 0 : (*this)[lines - 1];
}

void LineAlignment::Clear() {
    std::fill(counts_.begin(), counts_.end(), std::uint8_t{0});
    std::fill(marks_.begin(), marks_.end(), 0L);
    aside_.clear();
    last_ = 0;
}

long OutputEnd(const LineAlignment& ends, long line) {
    if (ends.empty() || line < 1) return 0;
    return ends[static_cast<size_t>(std::min<long>(line, static_cast<long>(ends.size())) - 1)];
}

long OutputBegin(const LineAlignment& ends, long line) { return line <= 1 ? 0 : OutputEnd(ends, line - 1); }

}  // namespace mirelto
