// The review report: what the rules did to a program, and the lines a
// machinist must check before running the converted program.  The report
// only watches the conversion; it never changes a byte of its output.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "convert/PassWatcher.h"
#include "convert/Rules.h"
#include "review/LineAlignment.h"
#include "review/MotionCheck.h"
#include "review/ReviewEntry.h"
#include "review/ReviewWorker.h"
#include "review/TextPool.h"
#include "interp/BlockInterpreter.h"
#include "io/EncodingDetection.h"

namespace mirelto {

// How the text form of every file's review begins: "Review of IN -> OUT".
inline constexpr std::string_view kReviewHeading = "Review of ";

class Review : public PassWatcher {
public:
    Review(std::string inputPath, std::string outputPath);
    ~Review() override;

    // What the pass tells (see PassWatcher).
    void ReadIn(const InputEncoding& encoding) override { encoding_ = encoding; }
    void KeepsModalState() override { worker_.KeepsModalState(); }  // no re-seed to compare with
    // Before the pass: keep no input line, neither a line to check's nor a
    // motion finding's, and each motion finding as its line and verdict
    // only (MotionCheck::KeepLinesOnly): they are read back from the two
    // files when shown or reported.  For a reader that has the files at
    // hand (the review window).
    void ReadLinesBack() {
        linesReadBack_ = true;
        worker_.ReadLinesBack();
    }
    bool ReadsLinesBack() const { return linesReadBack_; }
    void Block(const WatchedBlock& block) override;
    void LineEnd(long lineNumber, long outputLines) override;
    void OutputCleared() override;
    void Applied(RuleAction action) override { ++counts_[action]; }
    void PassEnded() override { Settle(); }
    void PassStopped() noexcept override { worker_.Stop(); }

    // The entries and the motion check are read once the pass has ended:
    // the first question waits for the review's second thread (PassEnded
    // does, on the pass's thread) and raises what failed there.

    // The encoding the program was read in, and how it was chosen.
    const InputEncoding& Encoding() const { return encoding_; }
    const std::vector<ReviewEntry>& Entries() const {
        Settle();
        return entries_;
    }
    // Why an entry's line needs a look; `text` is its input line, read back
    // when the review reads its lines back.
    std::string Why(const ReviewEntry& entry) const { return Why(entry, entry.Text()); }
    std::string Why(const ReviewEntry& entry, std::string_view text) const;
    // For a re-seed loss: what the block gave, and what it gives with the
    // whole program's modal state kept; empty for the other checks.
    static std::vector<std::string> Converted(const ReviewEntry& entry) { return entry.Converted(); }
    static std::vector<std::string> KeptState(const ReviewEntry& entry) { return entry.KeptState(); }
    long Count(RuleAction action) const;
    const std::string& InputPath() const { return inputPath_; }
    const std::string& OutputPath() const { return outputPath_; }
    // The alignment of the two programs: entry i is the number of output
    // lines written once input line i + 1 was handled, so input line n
    // produced the output lines from OutputEnds()[n - 2] (0 for n = 1) up to
    // OutputEnds()[n - 1].
    const LineAlignment& OutputEnds() const { return outputEnds_; }
    // Where the two programs move the machine, block by block.
    const MotionCheck& Motion() const {
        Settle();
        return worker_.Motion();
    }
    // Tells `observer` the motion check's blocks (see MotionCheck::SetObserver),
    // on the review's second thread; set before the pass.
    void WatchMotion(MotionObserver* observer) { worker_.WatchMotion(observer); }

    struct RuleCount {
        const char* label;  // "G43 changed to G56"
        long count;
    };
    // How often each rule fired, in the order of the report.
    std::vector<RuleCount> RuleCounts() const;

    // The review as text, or as one JSON object, whole.  A review that
    // keeps its motion findings as lines only reads them back from the two
    // files as `readBack` gives them, and raises InputFileError, at the
    // line, when they changed since.
    using ReadBack = MotionCheck::ReadBack;
    std::string Text(const ReadBack& readBack = {}) const;
    std::string Json(const ReadBack& readBack = {}) const;
    // The same, handed out in pieces (a few lines each), so that the review
    // of a long program is never held as one text.
    using Piece = std::function<void(std::string_view)>;
    void WriteText(const Piece& write, const ReadBack& readBack = {}) const;
    void WriteJson(const Piece& write, const ReadBack& readBack = {}) const;

private:
    // The entries in order, each with its input line: kept, or read back.
    void ForEachEntry(const ReadBack& readBack,
                      const std::function<void(const ReviewEntry&, std::string_view text)>& visit) const;
    // The motion findings in the order of the report.
    void ForEachFinding(const ReadBack& readBack, const std::function<void(const MotionFinding&)>& visit) const;
    // Waits for the worker and takes its entries in among the pass's own.
    void Settle() const;

    std::string inputPath_, outputPath_;
    InputEncoding encoding_;
    std::map<RuleAction, long> counts_;
    // The entries of the checks that read the pass's interpreter; once
    // settled, every entry, in line order and, within a line, check order.
    mutable std::vector<ReviewEntry> entries_;
    TextPool texts_;  // the entries' texts
    LineAlignment outputEnds_;
    std::string codeScratch_;
    CodeNumbers gCodes_, mCodes_;  // the block's code values, reusing their storage
    // The whole-history reading, its checks, and the motion check.
    mutable ReviewWorker worker_;
    mutable std::mutex settling_;
    mutable bool settled_ = false;
    bool linesReadBack_ = false;
};

}  // namespace mirelto
