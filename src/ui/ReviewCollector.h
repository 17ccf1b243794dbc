// The review of a conversion, collected on a second thread while the window's
// pass runs, so that the pass costs no more than a plain conversion and the
// review is ready (or nearly) when the user asks for it.
#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "run/ConvertFile.h"
#include "review/Review.h"

namespace mirelto::ui {

class ReviewCollector {
public:
    ReviewCollector(const std::string& inputPath, const std::string& outputPath, EncodingOptions encodings,
                    PassOptions options);
    // Calls the collection off and waits for the thread.
    ~ReviewCollector();
    ReviewCollector(const ReviewCollector&) = delete;
    ReviewCollector& operator=(const ReviewCollector&) = delete;

    // Waits for the review; raises what the collection raised.
    std::shared_ptr<const Review> Wait();

private:
    void Join();

    std::shared_ptr<Review> review_;
    std::atomic<bool> cancelled_{false};
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace mirelto::ui
