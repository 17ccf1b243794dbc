// One line of a terminal redrawn in place: the progress lines draw on it.
#pragma once

#include <cstdio>
#include <string>

namespace mirelto::cli {

class TerminalLine {
public:
    explicit TerminalLine(std::FILE* stream) : stream_(stream) {}

    // Replaces what the line shows.
    void Draw(const std::string& text) {
        std::fprintf(stream_, "\r%s\033[K", text.c_str());
        std::fflush(stream_);
        drawn_ = true;
    }
    // Leaves the line empty, ready for other output.
    void Clear() {
        if (!drawn_) return;
        std::fputs("\r\033[K", stream_);
        std::fflush(stream_);
        drawn_ = false;
    }
    bool Drawn() const { return drawn_; }

private:
    std::FILE* stream_;
    bool drawn_ = false;
};

}  // namespace mirelto::cli
