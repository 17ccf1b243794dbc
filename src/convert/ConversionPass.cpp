#include "convert/ConversionPass.h"

#include <vector>

#include "util/Errors.h"

namespace mirelto {

namespace {

constexpr std::string_view kStartOfTape = "%";

}  // namespace

ConversionPass::ConversionPass(BlockInterpreter& interpreter, LineSink& out, long lastContentLine)
    : nc_(interpreter), out_(out), ruleLines_(out), lastContentLine_(lastContentLine) {
    toolPath_.DropMoves();
}

void RuleLines::AddLine(std::string_view line) {
    if (line != kStartOfTape) out_.AddLine(line);
}

bool ConversionPass::IsTapeMark(std::string_view line) {
    if (line.find(kStartOfTape) == std::string_view::npos) return false;  // most lines: no copy
    std::string text(line);
    RuleState scratch;
    DetectReferenceReturn(text, scratch);
    return text == kStartOfTape;
}

void ConversionPass::Take(std::string& line, long lineNumber) {
    if (watcher_) asWritten_.assign(line);
    rules_.ToolZ = toolPath_.ProgramZ();  // as the block begins
    toolPath_.Feed(line, lineNumber);
    DetectReferenceReturn(line, rules_);

    if (line == kStartOfTape && !percentSeen_ && lineNumber < lastContentLine_) {
        percentSeen_ = true;
        out_.Clear();
        toolPath_ = motion::MotionModel(Dialect::Fanuc, motion::Findings::Dropped);
        toolPath_.DropMoves();
        // The skipped line runs no rule, so its "G28" has nothing to raise.
        rules_.ReturnPending = false;
        return;
    }

    previousLine_ = currentLine_;
    currentLine_ = lineNumber;
    Interpret(line);
    if (watcher_) {
        WatchedRewrite(line, lineNumber);
        return;
    }
    RewriteLatestBlock(nc_, rules_, ruleLines_, nullptr, code_, comment_);
    if (code_ != kStartOfTape) out_.AddLine(code_);
}

// The same steps as Take, with the watcher seeing what the rules add and
// give; the lines reach the output just the same.
void ConversionPass::WatchedRewrite(const std::string& line, long lineNumber) {
    class Tee : public LineSink {
    public:
        Tee(LineSink& out, KeptLines& lines) : out_(out), lines_(lines) { lines_.Clear(); }
        void AddLine(std::string_view text) override {
            lines_.AddLine(text);
            out_.AddLine(text);
        }
        void Clear() override { out_.Clear(); }

    private:
        LineSink& out_;
        KeptLines& lines_;
    } tee(ruleLines_, watched_);
    const RuleState before = rules_;
    RewriteLatestBlock(nc_, rules_, tee, watcher_, code_, comment_);
    if (code_ != kStartOfTape) out_.AddLine(code_);
    watched_.AddLine(code_);
    watcher_->Block({lineNumber, asWritten_, line, nc_, before, watched_.Lines()});
}

void ConversionPass::Finish(const std::string& name) {
    if (currentLine_ == 0 || nc_.GetCommentState(0) != CommentState::SyntaxError) return;
    throw CommentSyntaxError({name, currentLine_});
}

void ConversionPass::Interpret(const std::string& line) {
    if (keepModalState_) {
        nc_.ReadBlock(line);
        if (nc_.BlockCount() > kForgetAbove) nc_.ForgetOldBlocks(kKeptBlocks);
        return;
    }
    if (readCounter_ <= kReseedThreshold) {
        nc_.ReadBlock(line);
        ++readCounter_;
        return;
    }
    // Re-seed: start the interpreter over from the latest blocks.
    recent_.resize(kReseedDepth);
    for (int k = 0; k < kReseedDepth; ++k) recent_[k].assign(nc_.GetBlockText(nc_.BlockCount() - kReseedDepth + k));
    nc_.Reset();
    for (const std::string& text : recent_) nc_.ReadBlock(text);
    nc_.ReadBlock(line);
    readCounter_ = 0;
}

void RewriteLatestBlock(const BlockInterpreter& nc, RuleState& rules, LineSink& added, RuleObserver* observer,
                        std::string& code, std::string& comment) {
    const int c = nc.BlockCount() - 1;
    comment = nc.GetCommentText(c);
    std::string scratch;
    code.assign(nc.CodeTextView(c, scratch));
    ApplyBlockRules(nc, code, comment, rules, added, observer);
    code += comment;
}

}  // namespace mirelto
