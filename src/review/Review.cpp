#include "review/Review.h"

#include <algorithm>
#include <cstdio>

#include "convert/ConversionPass.h"
#include "motion/FindingTexts.h"
#include "review/ReviewChecks.h"
#include "util/Errors.h"
#include "util/JsonText.h"

namespace mirelto {

namespace {

struct ActionLabel {
    RuleAction action;
    const char* id;
    const char* label;
};

const ActionLabel kActionLabels[] = {
    {RuleAction::WorkOffsetMoved, "work-offsets", "work offsets moved to G15H lines"},
    {RuleAction::DwellRewritten, "dwells", "dwells rewritten as G04P in seconds"},
    {RuleAction::LengthOffsetChanged, "g43-to-g56", "G43 changed to G56"},
    {RuleAction::LengthCancelChanged, "g49-to-g53", "G49 changed to G53"},
    {RuleAction::ReferenceReturn, "reference-returns", "reference returns turned into Z raises"},
    {RuleAction::MachineRetract, "g53-retracts", "G53 Z0 retracts turned into Z raises"},
    {RuleAction::CycleLevelLine, "cycle-levels", "canned cycles given their return-level line"},
    {RuleAction::ToolBlockCommentedOut, "tool-blocks-commented", "tool blocks commented out"},
    {RuleAction::ToolCommentAdded, "tool-comments", "tool comments added"},
    {RuleAction::BlockCommentedOut, "g5-g8-commented", "G5/G8 blocks commented out"},
};

}  // namespace

Review::Review(std::string inputPath, std::string outputPath)
    : inputPath_(std::move(inputPath)),
      outputPath_(std::move(outputPath)),
      kept_(ReviewChecks().size()),
      notKept_(ReviewChecks().size()) {}

long Review::Count(RuleAction action) const {
    auto it = counts_.find(action);
    return it == counts_.end() ? 0 : it->second;
}

long Review::EntryCount() const {
    long count = static_cast<long>(entries_.size());
    for (long n : notKept_) count += n;
    return count;
}

long Review::LinesToCheck() const {
    long count = EntryCount() - motion_.AfterTurning();
    for (MotionVerdict verdict : {MotionVerdict::Unsafe, MotionVerdict::Different, MotionVerdict::NotFollowed})
        count += motion_.Count(verdict);
    return count;
}

void Review::LineEnd(long lineNumber, long outputLines) { outputEnds_.LineEnd(lineNumber, outputLines); }

void Review::OutputCleared() {
    outputEnds_.Clear();
    motion_.OutputCleared();
}

void Review::Block(const WatchedBlock& watched) {
    motion_.Compare(watched.lineNumber, watched.asWritten, watched.result);
    Check(watched, wholeHistory_.Differs(watched));
}

// The checks in table order, so that a line's entries come in check order.
// Those that show the kept state fire only where the whole history gives
// another result, and see the block as the whole-history reading took it.
void Review::Check(const WatchedBlock& watched, const std::vector<std::string>& kept) {
    const std::string_view code = watched.nc.CodeTextView(0, codeScratch_);
    BlockInterpreter::CodeValuesOf(code, 'G', gCodes_);
    BlockInterpreter::CodeValuesOf(code, 'M', mCodes_);
    static const std::vector<std::string> kNone;
    const ReviewedBlock block{watched.nc, code, false, watched.result, kNone, gCodes_, mCodes_};
    std::string_view keptCode;
    if (!kept.empty()) {
        keptCode = wholeHistory_.Interpreter().CodeTextView(0, keptScratch_);
        BlockInterpreter::CodeValuesOf(keptCode, 'G', keptG_);
        BlockInterpreter::CodeValuesOf(keptCode, 'M', keptM_);
    }
    const ReviewedBlock keptBlock{wholeHistory_.Interpreter(), keptCode, true, watched.result, kept, keptG_, keptM_};
    const std::vector<ReviewCheck>& checks = ReviewChecks();
    for (size_t i = 0; i < checks.size(); ++i) {
        const ReviewCheck& check = checks[i];
        if (check.showsKeptState && kept.empty()) continue;
        const ReviewedBlock& seen = check.showsKeptState ? keptBlock : block;
        // Past its share a check's lines are only counted: no entry is made,
        // nor a sentence for a check that says whether it fires without one.
        if (kept_[i] >= kKeptOfEachKind) {
            if (check.fires != nullptr ? check.fires(seen) : !check.why(seen).empty()) ++notKept_[i];
            continue;
        }
        if (check.showsKeptState) {
            if (check.fires != nullptr ? !check.fires(seen) : check.why(seen).empty()) continue;
            entries_.push_back({watched.lineNumber, watched.asWritten, i, {}, kept, watched.result});
        } else {
            std::string why = check.why(seen);
            if (why.empty()) continue;
            entries_.push_back({watched.lineNumber, watched.asWritten, i, std::move(why), {}, {}});
        }
        ++kept_[i];
    }
}

std::string Review::Why(const ReviewEntry& entry) {
    if (!entry.HasKeptState()) return entry.sentence;
    return ReseedLossSentence(entry.keptState, entry.converted);
}

std::vector<Review::RuleCount> Review::RuleCounts() const {
    std::vector<RuleCount> counts;
    for (const ActionLabel& a : kActionLabels) counts.push_back({a.label, Count(a.action)});
    return counts;
}

std::string Review::Text() const {
    std::string out;
    WriteText([&out](std::string_view piece) { out += piece; });
    return out;
}

std::string Review::Json() const {
    std::string out;
    WriteJson([&out](std::string_view piece) { out += piece; });
    return out;
}

namespace {

// "  and 120 more lines of [check], not kept: ..." for a kind past its share.
std::string NotKeptLine(long count, std::string_view what) {
    return "  and " + std::to_string(count) + " more " + std::string(what) +
           ", not kept: a review keeps the first " + std::to_string(kKeptOfEachKind) + " of each kind\n";
}

}  // namespace

void Review::WriteText(const Piece& write) const {
    std::string out = std::string(kReviewHeading) + inputPath_ + " -> " + outputPath_ + "\n";
    if (!encoding_.name.empty()) out += "Encoding: " + DescribeEncoding(encoding_) + "\n";
    if (motion_.TurningFrom() != 0)
        out += "Note: " + std::string(motion::texts::kTurningProgram) + " (from line " +
               std::to_string(motion_.TurningFrom()) + ")\n";
    out += "What the rules did:\n";
    for (const ActionLabel& a : kActionLabels) {
        char row[96];
        std::snprintf(row, sizeof row, "  %-46s %8ld\n", a.label, Count(a.action));
        out += row;
    }
    out += "Lines to check: " + std::to_string(EntryCount()) + "\n";
    write(out);
    for (const ReviewEntry& e : entries_) {
        out = "  " + inputPath_ + ":" + std::to_string(e.line) + ": ";
        out.append(e.text).append("\n    [").append(e.CheckId()).append("] ").append(Why(e)).append("\n");
        write(out);
    }
    const std::vector<ReviewCheck>& checks = ReviewChecks();
    for (size_t c = 0; c < checks.size(); ++c)
        if (NotKept(c) > 0) write(NotKeptLine(NotKept(c), "lines of [" + std::string(checks[c].id) + "]"));
    write("Motion check: " + motion_.CountsText() + "\n");
    // The codes passed through come grouped, each under its count.
    const std::vector<std::pair<std::string, long>> passed = motion_.PassedThroughCodes();
    std::string group;
    motion_.ForEachFinding([&](const MotionFinding& f) {
        if (f.facts.reason == MotionReason::PassedThrough && f.facts.what != group) {
            group = f.facts.what;
            const auto at = std::find_if(passed.begin(), passed.end(), [&](const auto& c) { return c.first == group; });
            write("  " + group + " passed through: " + std::to_string(at->second) + (at->second == 1 ? " line\n" : " lines\n"));
        }
        out = "  " + inputPath_ + ":" + std::to_string(f.line) + ": ";
        out.append(f.text).append("\n    [").append(VerdictName(f.verdict)).append("] ").append(f.Why()).append("\n");
        write(out);
    });
    for (int v = 0; v < kMotionVerdicts; ++v) {
        const auto verdict = static_cast<MotionVerdict>(v);
        if (motion_.NotKept(verdict) > 0)
            write(NotKeptLine(motion_.NotKept(verdict), "[" + std::string(VerdictName(verdict)) + "] blocks"));
    }
}

void Review::WriteJson(const Piece& write) const {
    nlohmann::ordered_json review;
    SetFileName(review, "input", inputPath_);
    SetFileName(review, "output", outputPath_);
    review["status"] = "converted";
    if (!encoding_.name.empty())
        review["encoding"] = {{"name", encoding_.name}, {"how", SourceLabel(encoding_.source)}};
    if (motion_.TurningFrom() != 0)
        review["turning_program"] = {{"from_line", motion_.TurningFrom()}, {"why", motion::texts::kTurningProgram}};
    nlohmann::ordered_json& rules = review["rules"] = nlohmann::ordered_json::object();
    for (const ActionLabel& a : kActionLabels) rules[a.id] = Count(a.action);
    // Written up to its entries, which follow one by one.
    std::string head = JsonText(review);
    head.back() = ',';
    write(head + "\"entries\":[");
    bool first = true;
    for (const ReviewEntry& e : entries_) {
        nlohmann::ordered_json entry{{"line", e.line}, {"text", e.text}, {"check", e.CheckId()}, {"why", Why(e)}};
        if (e.HasKeptState()) {
            entry["converted"] = e.converted;
            entry["kept_state"] = e.keptState;
        }
        write((first ? "" : ",") + JsonText(entry));
        first = false;
    }
    // Only a review past its share says what it did not keep.
    nlohmann::ordered_json notKept = nlohmann::ordered_json::object();
    const std::vector<ReviewCheck>& checks = ReviewChecks();
    for (size_t c = 0; c < checks.size(); ++c)
        if (NotKept(c) > 0) notKept[checks[c].id] = NotKept(c);
    write(notKept.empty() ? "]" : "],\"entries_not_kept\":" + JsonText(notKept));
    nlohmann::ordered_json counts = nlohmann::ordered_json::object();
    nlohmann::ordered_json findingsNotKept = nlohmann::ordered_json::object();
    for (int v = 0; v < kMotionVerdicts; ++v) {
        const auto verdict = static_cast<MotionVerdict>(v);
        counts[VerdictName(verdict)] = motion_.Count(verdict);
        if (motion_.NotKept(verdict) > 0) findingsNotKept[VerdictName(verdict)] = motion_.NotKept(verdict);
    }
    write(",\"motion\":{\"counts\":" + JsonText(counts) + ",\"blocks\":[");
    first = true;
    motion_.ForEachFinding([&](const MotionFinding& f) {
        nlohmann::ordered_json block{
            {"line", f.line}, {"text", f.text}, {"verdict", VerdictName(f.verdict)}, {"why", f.Why()}};
        write((first ? "" : ",") + JsonText(block));
        first = false;
    });
    write(findingsNotKept.empty() ? "]}}" : "],\"blocks_not_kept\":" + JsonText(findingsNotKept) + "}}");
}

}  // namespace mirelto
