// One progress line for a whole library run, redrawn in place on a terminal:
// files done / total, the current file, lines per second.  The converting
// threads report to it; a thread of its own draws it a few times a second.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "cli/TerminalLine.h"

namespace mirelto::cli {

class LibraryProgress {
public:
    // Draws nothing unless `stream` is a terminal and `enabled` is set.
    LibraryProgress(std::FILE* stream, bool enabled, size_t files);
    ~LibraryProgress();

    void FileStarted(const std::string& name);
    void LinesDone(long lines) { lines_.fetch_add(lines, std::memory_order_relaxed); }
    void FileFinished() { done_.fetch_add(1, std::memory_order_relaxed); }
    // A line of its own on the stream, above the progress line.
    void Message(const std::string& text);
    // Stops drawing and clears the line.
    void Stop();

private:
    void Draw();

    std::FILE* stream_;
    TerminalLine line_;
    size_t files_;
    std::atomic<size_t> done_{0};
    std::atomic<long> lines_{0};
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::mutex mutex_;  // the stream and the current name
    std::string current_;
    std::jthread drawer_;
};

}  // namespace mirelto::cli
