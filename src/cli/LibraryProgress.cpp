#include "cli/LibraryProgress.h"

#include <unistd.h>

#include <condition_variable>
#include <system_error>

namespace mirelto::cli {

namespace {
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
constexpr size_t kNameWidth = 48;  // the tail of a long path is what tells files apart
}  // namespace

LibraryProgress::LibraryProgress(std::FILE* stream, bool enabled, size_t files) : stream_(stream), line_(stream), files_(files) {
    if (!enabled || !::isatty(::fileno(stream))) return;
    try {
        drawer_ = std::jthread([this](std::stop_token stop) {
            std::mutex wait;
            std::condition_variable_any wake;
            std::unique_lock lock(wait);
            while (!wake.wait_for(lock, stop, kRedrawInterval, [] { return false; })) {
                if (stop.stop_requested()) return;
                Draw();
            }
        });
    } catch (const std::system_error&) {
        // No thread to spare (a process limit): the run goes on without the
        // progress line; the conversions need the threads more.
    }
}

LibraryProgress::~LibraryProgress() { Stop(); }

void LibraryProgress::FileStarted(const std::string& name) {
    std::lock_guard lock(mutex_);
    current_ = name;
}

void LibraryProgress::Message(const std::string& text) {
    std::lock_guard lock(mutex_);
    line_.Clear();
    std::fprintf(stream_, "%s\n", text.c_str());
    std::fflush(stream_);
}

void LibraryProgress::Stop() {
    if (!drawer_.joinable()) return;
    drawer_.request_stop();
    drawer_.join();
    std::lock_guard lock(mutex_);
    line_.Clear();
}

void LibraryProgress::Draw() {
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    long rate = seconds > 0 ? static_cast<long>(static_cast<double>(lines_.load()) / seconds) : 0;
    std::lock_guard lock(mutex_);
    std::string name = current_.size() > kNameWidth ? "..." + current_.substr(current_.size() - kNameWidth) : current_;
    line_.Draw(std::to_string(done_.load()) + "/" + std::to_string(files_) + "  " + name + "  " +
               std::to_string(rate) + " lines/s");
}

}  // namespace mirelto::cli
