#include "picture/ReviewPath.h"

#include <vector>

#include "io/TextFile.h"

namespace mirelto {

std::unique_ptr<PathScene> BuildReviewPath(const Review& review, const std::string& inputEncoding,
                                           const std::string& outputEncoding, const std::atomic<bool>& cancelled,
                                           std::atomic<long>* linesRead) {
    auto scene = std::make_unique<PathScene>();
    MotionCheck check(false);
    check.SetObserver(scene.get());
    LineReader input(review.InputPath(), inputEncoding);
    LineReader output(review.OutputPath(), outputEncoding);
    const LineAlignment& ends = review.OutputEnds();

    std::string line;
    std::vector<std::string> produced;
    long written = 0;     // output lines read so far
    bool begun = false;   // the lines before the first output line are not part of either program
    while (input.Next(line)) {
        if (cancelled) return nullptr;
        const long number = input.LineNumber();
        if (linesRead != nullptr) linesRead->store(number, std::memory_order_relaxed);
        if (static_cast<size_t>(number) > ends.size()) break;
        const long end = ends[static_cast<size_t>(number) - 1];
        produced.clear();
        for (std::string text; written < end && output.Next(text); ++written) produced.push_back(text);
        begun = begun || !produced.empty();
        if (begun) check.Compare(number, line, produced);
    }
    scene->Finish();
    return scene;
}

}  // namespace mirelto
