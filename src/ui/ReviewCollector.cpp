#include "ui/ReviewCollector.h"

namespace mirelto::ui {

ReviewCollector::ReviewCollector(const std::string& inputPath, const std::string& outputPath,
                                 EncodingOptions encodings, PassOptions options)
    : review_(std::make_shared<Review>(inputPath, outputPath)) {
    thread_ = std::thread([this, inputPath, encodings = std::move(encodings), options] {
        try {
            ReviewFile(inputPath, *review_, encodings, options, progress_);
        } catch (...) {
            failure_ = std::current_exception();
        }
        ready_.store(true, std::memory_order_release);
    });
}

ReviewCollector::~ReviewCollector() {
    progress_.cancelled = true;
    Join();
}

void ReviewCollector::Join() {
    if (thread_.joinable()) thread_.join();
}

double ReviewCollector::Done() const {
    if (Ready()) return 1.0;
    const long lines = progress_.lines.load(std::memory_order_relaxed);
    return lines <= 0 ? 0.0 : static_cast<double>(progress_.line.load(std::memory_order_relaxed)) / static_cast<double>(lines);
}

std::shared_ptr<const Review> ReviewCollector::Wait() {
    Join();
    if (failure_) std::rethrow_exception(failure_);
    return review_;
}

}  // namespace mirelto::ui
