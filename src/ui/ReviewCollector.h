// The review of a conversion, collected on a second thread while the window's
// pass runs, so that the pass costs no more than a plain conversion and the
// review is ready (or nearly) when the user asks for it.  Whoever waits for
// it without blocking asks Ready() and Done() from time to time.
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

    // Whether the collection has ended: Wait() then returns at once.
    bool Ready() const { return ready_.load(std::memory_order_acquire); }
    // How much of the program was read, from 0 to 1.
    double Done() const;
    // Waits for the review; raises what the collection raised.
    std::shared_ptr<const Review> Wait();

private:
    // Asked and told by the pass, on the collecting thread.
    class Progress : public PassProgress {
    public:
        bool Cancelled() override { return cancelled.load(std::memory_order_relaxed); }
        void ShowProgress(long index, long count) override {
            line.store(index, std::memory_order_relaxed);
            lines.store(count, std::memory_order_relaxed);
        }
        std::atomic<bool> cancelled{false};
        std::atomic<long> line{0}, lines{0};
    };

    void Join();

    std::shared_ptr<Review> review_;
    Progress progress_;
    std::atomic<bool> ready_{false};
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace mirelto::ui
