/*
 * Gathers what the rules did to a program and the lines that need checking, then renders both as
 * text or JSON. Each block from the pass is replayed in a second interpreter that keeps the whole
 * modal history, and the checks run on the block with the outcome of that comparison. Every
 * non-empty answer becomes an entry. Rule counts arrive separately through the observer call, so a
 * report is complete once the pass has handed over its last block.
 */
#include "convert/Review.h"

#include <cstdio>

#include "convert/ReviewChecks.h"
#include "util/Errors.h"
#include "util/JsonText.h"

namespace mirelto {

namespace {

constexpr int kKeptBlocks = 64;
constexpr int kForgetAbove = 4096;

struct ActionLabel {
    RuleAction action;
    const char* id;
    const char* label;
};

// The order here is the order of the rows in both reports. The ids become JSON keys, so they must
// stay unique, and an action without a row is counted but not shown.
const ActionLabel kActionLabels[] = {
    {RuleAction::WorkOffsetMoved, "work-offsets", "work offsets moved to G15H lines"},
    {RuleAction::DwellRewritten, "dwells", "dwells rewritten as G04P in seconds"},
    {RuleAction::LengthOffsetChanged, "g43-to-g56", "G43 changed to G56"},
    {RuleAction::LengthCancelChanged, "g49-to-g53", "G49 changed to G53"},
    {RuleAction::ReferenceReturn, "reference-returns", "reference returns turned into Z raises"},
    {RuleAction::CycleLevelLine, "cycle-levels", "canned cycles given their return-level line"},
    {RuleAction::ToolBlockCommentedOut, "tool-blocks-commented", "tool blocks commented out"},
    {RuleAction::ToolCommentAdded, "tool-comments", "tool comments added"},
    {RuleAction::BlockCommentedOut, "g5-g8-commented", "G5/G8 blocks commented out"},
};

class Capture : public LineSink {
public:
    void AddLine(std::string_view line) override { lines.emplace_back(line); }
    void Clear() override { lines.clear(); }
    std::vector<std::string> lines;
};


}  // namespace

Review::Review(std::string inputPath, std::string outputPath)
    : inputPath_(std::move(inputPath)), outputPath_(std::move(outputPath)), full_(std::make_unique<kNcGeometry>()) {}

Review::~Review() = default;

long Review::Count(RuleAction action) const {
    auto it = counts_.find(action);
    return it == counts_.end() ? 0 : it->second;
}

// Replays the rules with the pass's own starting rule state, so a difference comes from the modal
// history. It has to see every line in order, or the history would have gaps.
bool Review::FullHistoryDiffers(const std::string& line, const RuleState& before,
                                const std::vector<std::string>& result) {
    if (fullBroken_) return false;
    try {
        full_->ReadBlock(line);
        if (full_->BlockCount() > kForgetAbove) full_->ForgetOldBlocks(kKeptBlocks);
        // Counted after the forgetting above, which can change how many blocks there are.
        const int c = full_->BlockCount() - 1;
        std::string code = full_->GetCodeText(c), comment = full_->GetCommentText(c);
        // A copy, so the replay leaves the pass's state alone.
        RuleState state = before;
        Capture lines;
        ApplyBlockRules(*full_, code, comment, state, lines);
        // The block's own line goes last, behind the lines the rules added, to match how `result`
        // is laid out.
        lines.lines.push_back(code + comment);
        return lines.lines != result;
    } catch (const ConversionError&) {
        // From here on each call returns false at once, so later blocks get no history comparison.
        fullBroken_ = true;  // the whole-history reading fails where the pass did not
        return false;
    }
}

void Review::TakeBlock(long lineNumber, const std::string& asWritten, const std::string& line,
                       const kNcGeometry& nc, const RuleState& before, const std::vector<std::string>& result) {
    const std::string code = nc.GetCodeText(0);
    const ReviewedBlock block{nc, code, FullHistoryDiffers(line, before, result)};
    for (const ReviewCheck& check : ReviewChecks()) {
        std::string why = check.why(block);
        // One line can give several entries, in the order of the checks.
        if (!why.empty()) entries_.push_back({lineNumber, asWritten, check.id, why});
    }
}

std::string Review::Text() const {
    std::string out = "Review of " + inputPath_ + " -> " + outputPath_ + "\n";
    out += "What the rules did:\n";
    for (const ActionLabel& a : kActionLabels) {
        char row[96];
        std::snprintf(row, sizeof row, "  %-46s %8ld\n", a.label, Count(a.action));
        out += row;
    }
    out += "Lines to check: " + std::to_string(entries_.size()) + "\n";
    for (const ReviewEntry& e : entries_) {
        out += "  " + inputPath_ + ":" + std::to_string(e.line) + ": " + e.text + "\n";
        out += "    [" + e.check + "] " + e.why + "\n";
    }
    return out;
}

std::string Review::Json() const {
    std::string out = "{\"input\":" + JsonString(inputPath_) + ",\"output\":" + JsonString(outputPath_);
    out += ",\"rules\":{";
    bool first = true;
    for (const ActionLabel& a : kActionLabels) {
        out += (first ? "" : ",") + JsonString(a.id) + ":" + std::to_string(Count(a.action));
        first = false;
    }
    out += "},\"entries\":[";
    first = true;
    for (const ReviewEntry& e : entries_) {
        // The separator is wrapped in a string because two character literals cannot be joined
        // with +.
        out += std::string(first ? "" : ",") + "{\"line\":" + std::to_string(e.line) + ",\"text\":" +
               JsonString(e.text) + ",\"check\":" + JsonString(e.check) + ",\"why\":" + JsonString(e.why) + "}";
        first = false;
    }
    return out + "]}";
}

}  // namespace mirelto
