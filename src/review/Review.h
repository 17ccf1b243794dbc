// The review report: what the rules did to a program, and the lines a
// machinist must check before running the converted program.  The report
// only watches the conversion; it never changes a byte of its output.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "convert/PassWatcher.h"
#include "convert/Rules.h"
#include "review/LineAlignment.h"
#include "compare/MotionCheck.h"
#include "review/ReviewEntry.h"
#include "review/WholeHistoryReading.h"
#include "interp/BlockInterpreter.h"
#include "io/EncodingDetection.h"

namespace mirelto {

// How the text form of every file's review begins: "Review of IN -> OUT".
inline constexpr std::string_view kReviewHeading = "Review of ";

class Review : public PassWatcher {
public:
    Review(std::string inputPath, std::string outputPath);

    // What the pass tells (see PassWatcher).
    void ReadIn(const InputEncoding& encoding) override { encoding_ = encoding; }
    void KeepsModalState() override { wholeHistory_.TurnOff(); }  // no re-seed to compare with
    void Block(const WatchedBlock& block) override;
    void LineEnd(long lineNumber, long outputLines) override;
    void OutputCleared() override;
    void Applied(RuleAction action) override { ++counts_[action]; }

    // The encoding the program was read in, and how it was chosen.
    const InputEncoding& Encoding() const { return encoding_; }
    // The lines to check, in line order and, within a line, check order:
    // the first kKeptOfEachKind of each check.
    const std::vector<ReviewEntry>& Entries() const { return entries_; }
    // Every line to check, those not kept included.
    long EntryCount() const;
    // Those and the blocks the motion check lists (unsafe, different, not
    // followed; a lathe's program's blocks after it shows itself apart):
    // what the review window lists.
    long LinesToCheck() const;
    // The lines to check of check `check` (its place in ReviewChecks())
    // counted but not kept.
    long NotKept(size_t check) const { return check < notKept_.size() ? notKept_[check] : 0; }
    // Why an entry's line needs a look.
    static std::string Why(const ReviewEntry& entry);
    long Count(RuleAction action) const;
    const std::string& InputPath() const { return inputPath_; }
    const std::string& OutputPath() const { return outputPath_; }
    // The alignment of the two programs: entry i is the number of output
    // lines written once input line i + 1 was handled, so input line n
    // produced the output lines from OutputEnds()[n - 2] (0 for n = 1) up to
    // OutputEnds()[n - 1].
    const LineAlignment& OutputEnds() const { return outputEnds_; }
    // Where the two programs move the machine, block by block.
    const MotionCheck& Motion() const { return motion_; }
    // Tells `observer` the motion check's blocks (see MotionCheck::SetObserver);
    // set before the pass.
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
    // Checks the block as the pass read it, and, where the whole history
    // gives another result, as the whole-history reading read it; keeps an
    // entry unless its check has kept its share.
    void Check(const WatchedBlock& watched, const std::vector<std::string>& kept);

    std::string inputPath_, outputPath_;
    InputEncoding encoding_;
    std::map<RuleAction, long> counts_;
    std::vector<ReviewEntry> entries_;
    std::vector<long> kept_, notKept_;  // per check
    LineAlignment outputEnds_;
    WholeHistoryReading wholeHistory_;
    MotionCheck motion_{true};
    std::string codeScratch_, keptScratch_;
    CodeNumbers gCodes_, mCodes_, keptG_, keptM_;  // the block's code values, reusing their storage
};

}  // namespace mirelto
