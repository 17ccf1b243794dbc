// Where the machine goes: the FANUC program and the OSP program it became,
// each run through its motion model, compared block by block.
//
// Each input block is held against the output lines it produced (the lines
// the rules added before it, then its own).  What counts is where the block
// leaves the tool and the kinds of its moves:
// - same: the same end point and the same kinds of moves;
// - intended: a difference the conversion means (a reference return: both
//   end at Z home, the OSP program by a rapid raise);
// - different: it ends elsewhere or moves otherwise;
// - unsafe: the OSP tool ends the block lower than the FANUC tool, or makes
//   a rapid move below every height the FANUC tool holds in the block;
// - not followed: one of the two tools stands where the models cannot tell
//   (a subprogram or macro call they do not follow, a value not given yet).
//
// The check streams: it keeps the two models' state, the counts, and the
// blocks that are not the same only when asked to (for a report).  Whoever
// wants the moves themselves with their verdicts (the plot) watches the
// check through a MotionObserver.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/PassWatcher.h"
#include "motion/MotionModel.h"
#include "review/MotionWhy.h"
#include "review/TextPool.h"

namespace mirelto {

enum class MotionVerdict : unsigned char { Same, Intended, Different, Unsafe, NotFollowed };
inline constexpr int kMotionVerdicts = 5;

// "same", "intended", "different", "unsafe", "not followed".
const char* VerdictName(MotionVerdict verdict);

// A block that is not the same, in a few bytes: its input line and the
// facts its sentence rests on are kept one after the other by the check
// that found it, and live as long as it; the sentence is made when asked for.
class MotionFinding {
public:
    // Raises std::length_error for a line or facts of 4 GiB or more, which
    // no program holds.
    MotionFinding(long lineNumber, MotionVerdict judged, std::string_view textThenFacts, size_t textSize);

    // A line number takes far fewer than 56 bits; the verdict fills the rest.
    long line : 56;
    MotionVerdict verdict : 8;

    // The input line.
    std::string_view Text() const { return {kept_, textSize_}; }
    // "It ends elsewhere. FANUC: X12.000 in G54; OSP: X10.000 in G15H1."
    std::string Why() const { return MotionWhy({kept_ + textSize_, factsSize_}); }

private:
    static constexpr long kLineMask = (1L << 55) - 1;
    const char* kept_;
    std::uint32_t textSize_, factsSize_;
};
static_assert(sizeof(MotionFinding) <= 24);

// A block that is not the same, as a check that keeps only lines holds it:
// its text and facts are found again from the two programs when asked for.
struct FoundLine {
    // Raises std::length_error for a line number of 2^39 or more, which no
    // program reaches.
    FoundLine(long lineNumber, MotionVerdict judged, std::string_view text);
    // Whether `text` is the block's input line, as far as 20 bits tell.
    bool MayBe(std::string_view text) const;

    long line : 40;
    MotionVerdict verdict : 4;
    std::uint32_t textCheck : 20;
};
static_assert(sizeof(FoundLine) == 8);

// The two programs' blocks given back to a check that finds its findings
// again: input line `line`'s text, and the output lines it gave.
class ProgramBlocks {
public:
    virtual ~ProgramBlocks() = default;
    // False when the line is not there to be read.
    virtual bool Block(long line, std::string& input, std::vector<std::string>& output) = 0;
};

// Where one program's tool went in one block.
struct BlockPath : BlockEnds {
    std::vector<motion::MoveKind> kinds;
    std::vector<motion::Coord> heights;       // every Z the tool holds in the block, its start included
    std::vector<motion::Coord> rapidHeights;  // the heights each rapid move travels at or goes down to
};

// What the check tells whoever watches it, block by block: the FANUC
// block's moves, then the OSP lines' moves, then the verdict on the block.
class MotionObserver {
public:
    virtual ~MotionObserver() = default;
    virtual void Moved(motion::Dialect dialect, const motion::Move& move) = 0;
    virtual void Judged(long line, MotionVerdict verdict) = 0;
    // The first "%" started both programs afresh: forget what was told.
    virtual void Restarted() = 0;
};

class MotionCheck : public PassWatcher {
public:
    // `keepFindings`: keep every block that is not the same, for a report.
    explicit MotionCheck(bool keepFindings);

    // What the pass tells (see PassWatcher).
    void Block(const WatchedBlock& block) override;
    void OutputCleared() override;
    void Applied(RuleAction /*action*/) override {}

    // Compares one input block with the output lines it gave.  Gives its
    // verdict; counts it, and keeps it when findings are kept.
    MotionVerdict Compare(long line, const std::string& input, const std::vector<std::string>& output);

    // Tells `observer` (none when null) every block from now on.
    void SetObserver(MotionObserver* observer) { observer_ = observer; }

    // Before the first block, for a check that keeps findings: keep each as
    // its line and verdict only (FoundLines), and the two models' state
    // every few thousand blocks, so that its text and facts are found again
    // from the two programs when they are asked for (FindAgain).  A long
    // program's findings then take 8 bytes each.
    void KeepLinesOnly();
    bool KeepsLinesOnly() const { return linesOnly_; }
    // The findings so kept, in line order (in pieces, never moved: a long
    // list is never held twice while it grows).
    const std::deque<FoundLine>& FoundLines() const { return foundLines_; }
    // Runs the models again, from the state kept before input line `from`,
    // over the blocks `blocks` gives back up to line `to`, and tells `found`
    // each finding from `from` to `to`, in line order, with its text and
    // facts (the finding lives for the call only).  Gives 0, or, having
    // told the findings before it, the first line that cannot be read back
    // or is not judged as it was (the programs changed since).
    long FindAgain(long from, long to, ProgramBlocks& blocks,
                   const std::function<void(const MotionFinding&)>& found) const;
    // ForEachFinding for a check that keeps lines only: the findings found
    // again, each group in a walk over the two programs as `readBack` gives
    // them from their start.  Gives what FindAgain gives.
    using ReadBack = std::function<std::unique_ptr<ProgramBlocks>()>;
    long ForEachFindingAgain(const ReadBack& readBack, const std::function<void(const MotionFinding&)>& visit) const;

    long Count(MotionVerdict verdict) const { return counts_[static_cast<size_t>(verdict)]; }
    // The blocks that are not the same, the unsafe ones first, each group in
    // line order: given one by one, or as a copy.
    void ForEachFinding(const std::function<void(const MotionFinding&)>& visit) const;
    std::vector<MotionFinding> Findings() const;
    // The same in line order, as kept: valid until the check is told
    // another block or the first "%" (a finished review's stay).
    std::span<const MotionFinding> FindingsInLineOrder() const { return findings_; }
    // The input line of block `line` when it is the latest finding, for
    // whoever keeps the line too (it lives as long as the check); else empty.
    std::string_view KeptLine(long line) const {
        return !findings_.empty() && findings_.back().line == line ? findings_.back().Text() : std::string_view();
    }
    // "same 10, intended 1, different 0, unsafe 2, not followed 0".
    std::string CountsText() const;

private:
    // The two models as they stood before the block of input line `line`.
    struct Checkpoint {
        long line;
        motion::MotionModel fanuc, osp;
    };

    // Follows the block in both models and judges it; its facts put in
    // `facts` when given.
    MotionVerdict Judged(long line, const std::string& input, const std::vector<std::string>& output,
                         std::string* facts);

    motion::MotionModel fanuc_{motion::Dialect::Fanuc, motion::Findings::Dropped};
    motion::MotionModel osp_{motion::Dialect::Osp, motion::Findings::Dropped};
    std::array<long, kMotionVerdicts> counts_{};
    bool keepFindings_;
    std::vector<MotionFinding> findings_;
    TextPool texts_;  // the findings' texts
    BlockPath fanucPath_, ospPath_;  // the block being compared; their storage reused
    std::string facts_;              // the block's facts, when kept; its storage reused
    motion::BlockText sameLine_;     // a block the rules left alone, read once for both models
    MotionObserver* observer_ = nullptr;
    // Kept when findings are kept as lines only.
    bool linesOnly_ = false;
    std::deque<FoundLine> foundLines_;
    std::vector<Checkpoint> checkpoints_;
    long compared_ = 0;  // blocks since the start or the first "%"
};

}  // namespace mirelto
