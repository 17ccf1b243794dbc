#include "run/ConversionWatcher.h"

#include <filesystem>

#include "io/ProgramInput.h"

namespace mirelto {

PassWatcher* ConversionWatcher(Review* review, bool checkMotion, PathPlot* plot, std::unique_ptr<MotionCheck>& check) {
    if (review != nullptr) {
        review->WatchMotion(plot);
        return review;
    }
    if (!checkMotion && plot == nullptr) return nullptr;
    check = std::make_unique<MotionCheck>(false);
    check->KeepFirst(MotionVerdict::Unsafe, kListedUnsafe);  // named on standard error
    check->SetObserver(plot);
    return check.get();
}

std::string PlotTitle(const std::string& inputPath) {
    if (inputPath == kStandardStream) return kStandardInputName;
    return std::filesystem::path(inputPath).filename().string();
}

}  // namespace mirelto
