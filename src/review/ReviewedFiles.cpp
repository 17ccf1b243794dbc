#include "review/ReviewedFiles.h"

namespace mirelto {

ReviewedFiles::ReviewedFiles(const Review& review, const std::string& inputEncoding,
                             const std::string& outputEncoding, std::atomic<long>* linesRead)
    : input_(review.InputPath(), inputEncoding),
      output_(review.OutputPath(), outputEncoding),
      ends_(review.OutputEnds()),
      linesRead_(linesRead) {}

bool ReviewedFiles::Next(ConvertedBlock& block) {
    while (input_.Next(block.input)) {
        block.line = input_.LineNumber();
        if (linesRead_ != nullptr) linesRead_->store(block.line, std::memory_order_relaxed);
        if (static_cast<size_t>(block.line) > ends_.size()) return false;
        const long end = ends_[static_cast<size_t>(block.line) - 1];
        block.output.clear();
        for (std::string text; written_ < end && output_.Next(text); ++written_) block.output.push_back(text);
        begun_ = begun_ || !block.output.empty();
        if (begun_) return true;
    }
    return false;
}

}  // namespace mirelto
