// One block's few lines, kept until the next block's: the next block writes
// over the same strings, so that a pass that keeps every block's lines for
// a moment allocates nothing for most of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/LineSink.h"

namespace mirelto {

class KeptLines : public LineSink {
public:
    // Appends a line after those since the last Clear.
    void AddLine(std::string_view line) override {
        if (used_ < lines_.size())
            lines_[used_].assign(line);
        else
            lines_.emplace_back(line);
        ++used_;
    }
    // Starts the next block's lines.
    void Clear() override { used_ = 0; }
    // The lines since the last Clear; valid until the next AddLine or Clear.
    const std::vector<std::string>& Lines() {
        lines_.resize(used_);
        return lines_;
    }

private:
    std::vector<std::string> lines_;
    size_t used_ = 0;
};

}  // namespace mirelto
