// The review report: what the rules did to a program, and the lines a
// machinist must check before running the converted program.  The report
// only watches the conversion; it never changes a byte of its output.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/PassWatcher.h"
#include "convert/Rules.h"
#include "review/MotionCheck.h"
#include "review/TextPool.h"
#include "interp/BlockInterpreter.h"
#include "io/EncodingDetection.h"

namespace mirelto {

// How the text form of every file's review begins: "Review of IN -> OUT".
inline constexpr std::string_view kReviewHeading = "Review of ";

// One line to check, in a few bytes: its texts are kept by the review (and
// live as long as it), and its sentence is made when asked for (Review::Why).
struct ReviewEntry {
    long line;
    std::string_view text;   // the input line
    std::string_view check;  // the id of the check that fired
    // The check's sentence, or, for a re-seed loss, the lines it is made
    // from: what the block gives with the whole program's modal state kept
    // (keptLines of them), then what it gave (resultLines).
    std::string_view detail;
    std::uint32_t keptLines = 0, resultLines = 0;
};

class Review : public PassWatcher {
public:
    Review(std::string inputPath, std::string outputPath);
    ~Review() override;

    // What the pass tells (see PassWatcher).
    void ReadIn(const InputEncoding& encoding) override { encoding_ = encoding; }
    void KeepsModalState() override { fullReadingOff_ = true; }  // no re-seed to compare with
    void Block(const WatchedBlock& block) override;
    void LineEnd(long lineNumber, long outputLines) override;
    void OutputCleared() override;
    void Applied(RuleAction action) override { ++counts_[action]; }

    // The encoding the program was read in, and how it was chosen.
    const InputEncoding& Encoding() const { return encoding_; }
    const std::vector<ReviewEntry>& Entries() const { return entries_; }
    // Why an entry's line needs a look.
    std::string Why(const ReviewEntry& entry) const;
    // For a re-seed loss: what the block gave, and what it gives with the
    // whole program's modal state kept; empty for the other checks.
    static std::vector<std::string> Converted(const ReviewEntry& entry);
    static std::vector<std::string> KeptState(const ReviewEntry& entry);
    long Count(RuleAction action) const;
    const std::string& InputPath() const { return inputPath_; }
    const std::string& OutputPath() const { return outputPath_; }
    // The alignment of the two programs: entry i is the number of output
    // lines written once input line i + 1 was handled, so input line n
    // produced the output lines from OutputEnds()[n - 2] (0 for n = 1) up to
    // OutputEnds()[n - 1].
    const std::vector<long>& OutputEnds() const { return outputEnds_; }
    // Where the two programs move the machine, block by block.
    const MotionCheck& Motion() const { return motion_; }
    // Tells `observer` the motion check's blocks (see MotionCheck::SetObserver).
    void WatchMotion(MotionObserver* observer) { motion_.SetObserver(observer); }

    struct RuleCount {
        const char* label;  // "G43 changed to G56"
        long count;
    };
    // How often each rule fired, in the order of the report.
    std::vector<RuleCount> RuleCounts() const;

    // The review as text, or as one JSON object, whole.
    std::string Text() const;
    std::string Json() const;
    // The same, handed out in pieces (a few lines each), so that the review
    // of a long program is never held as one text.
    using Piece = std::function<void(std::string_view)>;
    void WriteText(const Piece& write) const;
    void WriteJson(const Piece& write) const;

private:
    // What the rules give for the line when the whole history is kept; empty
    // when that is the same as the result.
    std::vector<std::string> FullHistoryResult(const std::string& line, const RuleState& before,
                                               const std::vector<std::string>& result);

    std::string inputPath_, outputPath_;
    InputEncoding encoding_;
    std::map<RuleAction, long> counts_;
    std::vector<ReviewEntry> entries_;
    TextPool texts_;  // the entries' texts
    std::vector<long> outputEnds_;
    // An interpreter that takes every line and is never re-seeded; it
    // forgets old blocks, but not their modal state.
    std::unique_ptr<BlockInterpreter> full_;
    bool fullBroken_ = false;
    bool fullReadingOff_ = false;
    // What the rules give the line with the whole history kept, reusing
    // their storage block to block.
    class Capture : public LineSink {
    public:
        void AddLine(std::string_view line) override { lines.emplace_back(line); }
        void Clear() override { lines.clear(); }
        std::vector<std::string> lines;
    } fullLines_;
    std::string fullCode_, fullComment_, codeScratch_;
    MotionCheck motion_{true};
    CodeNumbers gCodes_, mCodes_;  // the block's code values, reusing their storage
};

}  // namespace mirelto
