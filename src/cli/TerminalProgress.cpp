/*
 * Draws the progress counter, limited first by line count and then by time, so that frequent calls
 * to Show stay cheap.
 */
#include "cli/TerminalProgress.h"

#include <unistd.h>

#include "run/ConvertFile.h"

namespace mirelto::cli {

namespace {
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
constexpr long kCheckEvery = 4096;  // lines between looks at the clock
}  // namespace

TerminalProgress::TerminalProgress(std::FILE* stream, bool enabled)
    : line_(stream), active_(enabled && ::isatty(::fileno(stream))) {}

void TerminalProgress::Show(long index, long count) {
    // With a count of 5000, indexes 0, 4096 and 4999 pass; the interval below may still drop the
    // last two.
    if (!active_ || (index % kCheckEvery != 0 && index + 1 != count)) return;
    auto now = std::chrono::steady_clock::now();
    if (line_.Drawn() && now - last_ < kRedrawInterval) return;
    last_ = now;
    line_.Draw(ProgressText(index, count));
}

void TerminalProgress::Done() { line_.Clear(); }

}  // namespace mirelto::cli
