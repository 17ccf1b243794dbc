#include "ui/ReviewCollector.h"

namespace mirelto::ui {

ReviewCollector::ReviewCollector(const std::string& inputPath, const std::string& outputPath,
                                 EncodingOptions encodings, PassOptions options)
    : review_(std::make_shared<Review>(inputPath, outputPath)) {
    thread_ = std::thread([this, inputPath, encodings = std::move(encodings), options] {
        try {
            ReviewFile(inputPath, *review_, encodings, options, cancelled_);
        } catch (...) {
            failure_ = std::current_exception();
        }
    });
}

ReviewCollector::~ReviewCollector() {
    cancelled_ = true;
    Join();
}

void ReviewCollector::Join() {
    if (thread_.joinable()) thread_.join();
}

std::shared_ptr<const Review> ReviewCollector::Wait() {
    Join();
    if (failure_) std::rethrow_exception(failure_);
    return review_;
}

}  // namespace mirelto::ui
