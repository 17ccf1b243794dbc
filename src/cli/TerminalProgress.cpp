#include "cli/TerminalProgress.h"

#include <unistd.h>

#include "convert/ConvertFile.h"

namespace mirelto::cli {

namespace {
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
constexpr long kCheckEvery = 4096;  // lines between looks at the clock
}  // namespace

TerminalProgress::TerminalProgress(std::FILE* stream, bool enabled)
    : stream_(stream), active_(enabled && ::isatty(::fileno(stream))) {}

void TerminalProgress::Show(long index, long count) {
    if (!active_ || (index % kCheckEvery != 0 && index + 1 != count)) return;
    auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - last_ < kRedrawInterval) return;
    last_ = now;
    drawn_ = true;
    std::fprintf(stream_, "\r%s\033[K", ProgressText(index, count).c_str());
    std::fflush(stream_);
}

void TerminalProgress::Done() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stream_);
    std::fflush(stream_);
    drawn_ = false;
}

}  // namespace mirelto::cli
