// The "i/N" counter on a terminal: redrawn in place a few times a second.
#pragma once

#include <chrono>
#include <cstdio>

#include "cli/TerminalLine.h"

namespace mirelto::cli {

class TerminalProgress {
public:
    // Shows nothing unless `stream` is a terminal and `enabled` is set.
    TerminalProgress(std::FILE* stream, bool enabled);
    void Show(long index, long count);
    // Clears the counter line.
    void Done();

private:
    TerminalLine line_;
    bool active_;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace mirelto::cli
