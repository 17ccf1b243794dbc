#include "review/WholeHistoryReading.h"

#include "convert/ConversionPass.h"
#include "util/Errors.h"

namespace mirelto {

namespace {

// The reading keeps the blocks a conversion that keeps the modal state
// keeps after a cut, and cuts back more often: its memory stays beside the
// review's, which a long program fills.
constexpr int kKeptBlocks = ConversionPass::kKeptBlocks;
constexpr int kForgetAbove = 512;

}  // namespace

WholeHistoryReading::WholeHistoryReading() : nc_(std::make_unique<BlockInterpreter>()) {}

const std::vector<std::string>& WholeHistoryReading::Differs(const WatchedBlock& block) {
    if (off_) return none_;
    try {
        nc_->ReadBlock(block.line);
        if (nc_->BlockCount() > kForgetAbove) nc_->ForgetOldBlocks(kKeptBlocks);
        RuleState state = block.before;
        lines_.Clear();
        RewriteLatestBlock(*nc_, state, lines_, nullptr, code_, comment_);
        lines_.AddLine(code_);
        const std::vector<std::string>& lines = lines_.Lines();
        return lines == block.result ? none_ : lines;
    } catch (const ConversionError&) {
        off_ = true;
        return none_;
    }
}

}  // namespace mirelto
