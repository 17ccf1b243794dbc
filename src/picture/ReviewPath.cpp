#include "picture/ReviewPath.h"

#include "review/ReviewedFiles.h"

namespace mirelto {

std::unique_ptr<PathScene> BuildReviewPath(const Review& review, const std::string& inputEncoding,
                                           const std::string& outputEncoding, const std::atomic<bool>& cancelled,
                                           std::atomic<long>* linesRead) {
    auto scene = std::make_unique<PathScene>();
    MotionCheck check(false);
    check.SetObserver(scene.get());
    ReviewedFiles files(review, inputEncoding, outputEncoding, linesRead);
    if (!check.CompareAll(files, cancelled)) return nullptr;
    scene->Finish();
    return scene;
}

}  // namespace mirelto
