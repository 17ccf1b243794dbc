#include "review/Review.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "convert/ConversionPass.h"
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
    {RuleAction::CycleLevelLine, "cycle-levels", "canned cycles given their return-level line"},
    {RuleAction::ToolBlockCommentedOut, "tool-blocks-commented", "tool blocks commented out"},
    {RuleAction::ToolCommentAdded, "tool-comments", "tool comments added"},
    {RuleAction::BlockCommentedOut, "g5-g8-commented", "G5/G8 blocks commented out"},
};

}  // namespace

Review::Review(std::string inputPath, std::string outputPath)
    : inputPath_(std::move(inputPath)), outputPath_(std::move(outputPath)) {}

Review::~Review() = default;

long Review::Count(RuleAction action) const {
    auto it = counts_.find(action);
    return it == counts_.end() ? 0 : it->second;
}

void Review::LineEnd(long lineNumber, long outputLines) {
    outputEnds_.LineEnd(lineNumber, outputLines);
}

void Review::OutputCleared() {
    outputEnds_.Clear();
    worker_.OutputCleared();
}

// The worker reads the block with the whole history and checks it against
// that; the checks here read the pass's interpreter.
void Review::Block(const WatchedBlock& watched) {
    worker_.Block(watched);
    const std::string_view code = watched.nc.CodeTextView(0, codeScratch_);
    BlockInterpreter::CodeValuesOf(code, 'G', gCodes_);
    BlockInterpreter::CodeValuesOf(code, 'M', mCodes_);
    static const std::vector<std::string> kNone;
    const ReviewedBlock block{watched.nc, code, false, watched.result, kNone, gCodes_, mCodes_};
    std::string_view text;  // kept once for all the line's entries
    const std::vector<ReviewCheck>& checks = ReviewChecks();
    for (size_t i = 0; i < checks.size(); ++i) {
        if (checks[i].showsKeptState) continue;
        std::string why = checks[i].why(block);
        if (why.empty()) continue;
        if (text.data() == nullptr && !linesReadBack_) text = texts_.Keep(watched.asWritten);
        entries_.emplace_back(watched.lineNumber, linesReadBack_ ? watched.asWritten : text, i, texts_.Intern(why));
        if (linesReadBack_) entries_.back().DropText();  // the input file keeps it
    }
}

void Review::Settle() const {
    std::lock_guard<std::mutex> lock(settling_);
    if (settled_) return;
    worker_.Finish();
    std::vector<ReviewEntry> theirs = worker_.TakeEntries();
    if (entries_.empty()) {
        entries_.swap(theirs);  // a program with only re-seed losses: no copy
    } else {
        // The worker's list is the long one on a long program: the pass's
        // join it, so that two lists of its length are never held at once.
        // The long one grows by exactly what joins it (not twice its length,
        // as an insert would), and the short one is gone before the merge
        // takes its buffer.
        const bool theirsLonger = theirs.size() > entries_.size();
        std::vector<ReviewEntry>& into = theirsLonger ? theirs : entries_;
        std::vector<ReviewEntry>& from = theirsLonger ? entries_ : theirs;
        const auto first = static_cast<std::ptrdiff_t>(into.size());
        into.reserve(into.size() + from.size());
        into.insert(into.end(), from.begin(), from.end());
        std::vector<ReviewEntry>().swap(from);
        std::inplace_merge(into.begin(), into.begin() + first, into.end(),
                           [](const ReviewEntry& a, const ReviewEntry& b) {
                               return a.line != b.line ? a.line < b.line : a.CheckIndex() < b.CheckIndex();
                           });
        if (theirsLonger) entries_.swap(theirs);
    }
    settled_ = true;
}

std::string Review::Why(const ReviewEntry& entry, std::string_view text) const {
    if (!entry.HasKeptState()) return std::string(entry.Sentence());
    return ReseedLossSentence(entry.KeptState(text), entry.Converted(text));
}

void Review::ForEachEntry(const ReadBack& readBack,
                          const std::function<void(const ReviewEntry&, std::string_view text)>& visit) const {
    if (!linesReadBack_) {
        for (const ReviewEntry& e : Entries()) visit(e, e.Text());
        return;
    }
    if (!readBack) throw std::logic_error("a review that reads its lines back is given the files");
    std::unique_ptr<ProgramBlocks> blocks;
    std::string input;
    std::vector<std::string> output;
    long at = 0;  // the line read back last
    for (const ReviewEntry& e : Entries()) {
        if (e.line != at) {
            if (!blocks) blocks = readBack();
            if (!blocks->Block(e.line, input, output) || !e.MayBe(input))
                throw InputFileError(Msg::ReviewedFilesChanged, {}, {inputPath_, e.line});
            at = e.line;
        }
        visit(e, input);
    }
}

std::vector<Review::RuleCount> Review::RuleCounts() const {
    std::vector<RuleCount> counts;
    for (const ActionLabel& a : kActionLabels) counts.push_back({a.label, Count(a.action)});
    return counts;
}

std::string Review::Text(const ReadBack& readBack) const {
    std::string out;
    WriteText([&out](std::string_view piece) { out += piece; }, readBack);
    return out;
}

std::string Review::Json(const ReadBack& readBack) const {
    std::string out;
    WriteJson([&out](std::string_view piece) { out += piece; }, readBack);
    return out;
}

void Review::ForEachFinding(const ReadBack& readBack, const std::function<void(const MotionFinding&)>& visit) const {
    const MotionCheck& motion = Motion();
    if (!motion.KeepsLinesOnly()) {
        motion.ForEachFinding(visit);
        return;
    }
    if (!readBack) throw std::logic_error("a review that keeps its motion findings as lines only reads them back");
    const long changed = motion.ForEachFindingAgain(readBack, visit);
    if (changed != 0) throw InputFileError(Msg::ReviewedFilesChanged, {}, {inputPath_, changed});
}

void Review::WriteText(const Piece& write, const ReadBack& readBack) const {
    std::string out = std::string(kReviewHeading) + inputPath_ + " -> " + outputPath_ + "\n";
    if (!encoding_.name.empty()) out += "Encoding: " + DescribeEncoding(encoding_) + "\n";
    out += "What the rules did:\n";
    for (const ActionLabel& a : kActionLabels) {
        char row[96];
        std::snprintf(row, sizeof row, "  %-46s %8ld\n", a.label, Count(a.action));
        out += row;
    }
    out += "Lines to check: " + std::to_string(Entries().size()) + "\n";
    write(out);
    ForEachEntry(readBack, [&](const ReviewEntry& e, std::string_view text) {
        out = "  " + inputPath_ + ":" + std::to_string(e.line) + ": ";
        out.append(text).append("\n    [").append(e.Check()).append("] ").append(Why(e, text)).append("\n");
        write(out);
    });
    write("Motion check: " + Motion().CountsText() + "\n");
    ForEachFinding(readBack, [&](const MotionFinding& f) {
        out = "  " + inputPath_ + ":" + std::to_string(f.line) + ": ";
        out.append(f.Text()).append("\n    [").append(VerdictName(f.verdict)).append("] ").append(f.Why()).append("\n");
        write(out);
    });
}

void Review::WriteJson(const Piece& write, const ReadBack& readBack) const {
    nlohmann::ordered_json review;
    SetFileName(review, "input", inputPath_);
    SetFileName(review, "output", outputPath_);
    review["status"] = "converted";
    if (!encoding_.name.empty())
        review["encoding"] = {{"name", encoding_.name}, {"how", SourceLabel(encoding_.source)}};
    nlohmann::ordered_json& rules = review["rules"] = nlohmann::ordered_json::object();
    for (const ActionLabel& a : kActionLabels) rules[a.id] = Count(a.action);
    // Written up to its entries, which follow one by one.
    std::string head = JsonText(review);
    head.back() = ',';
    write(head + "\"entries\":[");
    bool first = true;
    ForEachEntry(readBack, [&](const ReviewEntry& e, std::string_view text) {
        nlohmann::ordered_json entry{{"line", e.line}, {"text", text}, {"check", e.Check()}, {"why", Why(e, text)}};
        if (e.HasKeptState()) {
            entry["converted"] = e.Converted(text);
            entry["kept_state"] = e.KeptState(text);
        }
        write((first ? "" : ",") + JsonText(entry));
        first = false;
    });
    nlohmann::ordered_json counts = nlohmann::ordered_json::object();
    for (int v = 0; v < kMotionVerdicts; ++v) counts[VerdictName(static_cast<MotionVerdict>(v))] = Motion().Count(static_cast<MotionVerdict>(v));
    write("],\"motion\":{\"counts\":" + JsonText(counts) + ",\"blocks\":[");
    first = true;
    ForEachFinding(readBack, [&](const MotionFinding& f) {
        nlohmann::ordered_json block{{"line", f.line}, {"text", f.Text()}, {"verdict", VerdictName(f.verdict)}, {"why", f.Why()}};
        write((first ? "" : ",") + JsonText(block));
        first = false;
    });
    write("]}}");
}

}  // namespace mirelto
