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
#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/PassWatcher.h"
#include "motion/MotionModel.h"
#include "compare/MotionWhy.h"
#include "compare/ProgramSource.h"

namespace mirelto {

enum class MotionVerdict : unsigned char { Same, Intended, Different, Unsafe, NotFollowed };
inline constexpr int kMotionVerdicts = 5;

// "same", "intended", "different", "unsafe", "not followed".
const char* VerdictName(MotionVerdict verdict);

// A review keeps the first so many findings of each verdict (and lines to
// check of each check) in full, and counts the rest: no real program comes
// near it, and a runaway one cannot fill the memory.
inline constexpr long kKeptOfEachKind = 20000;
// The unsafe blocks a check without a review names on standard error.
inline constexpr long kListedUnsafe = 20;

// A block that is not the same: its input line and the facts its sentence
// rests on; the sentence is made when asked for.
struct MotionFinding {
    long line;
    MotionVerdict verdict;
    std::string text;  // the input line
    MotionFacts facts;

    // "It ends elsewhere. FANUC: X12.000 in G54; OSP: X10.000 in G15H1."
    std::string Why() const { return MotionWhy(facts); }
};

// Where one program's tool went in one block.
struct BlockPath : BlockEnds {
    std::vector<motion::MoveKind> kinds;
    std::vector<motion::Coord> heights;       // every Z the tool holds in the block, its start included
    std::vector<motion::Coord> rapidHeights;  // the heights each rapid move travels at or goes down to
    std::vector<motion::Coord> rapidEnds;     // the height each rapid move ends at
    std::string notFollowed;                  // what the block was not followed for (MotionModel::NotFollowedHere)
    bool unknownCode = false;                 // that is a G code the model does not know
    std::vector<const CodeRow*> otherMeanings;  // codes read that mean something else in FANUC
};

// What the check tells whoever watches it, block by block: the FANUC
// block's moves, then the OSP lines' moves, then the verdict on the block.
class MotionObserver {
public:
    virtual ~MotionObserver() = default;
    virtual void Moved(Dialect dialect, const motion::Move& move) = 0;
    virtual void Judged(long line, MotionVerdict verdict) = 0;
    // The first "%" started both programs afresh: forget what was told.
    virtual void Restarted() = 0;
};

class MotionCheck : public PassWatcher {
public:
    // `keepFindings`: keep the blocks that are not the same, for a report
    // (the first kKeptOfEachKind of each verdict).
    explicit MotionCheck(bool keepFindings);
    // Keeps the first `count` findings of `verdict`, from the next block on.
    void KeepFirst(MotionVerdict verdict, long count) { keep_[static_cast<size_t>(verdict)] = count; }

    // What the pass tells (see PassWatcher).
    void Block(const WatchedBlock& block) override;
    void OutputCleared() override;
    void Applied(RuleAction /*action*/) override {}

    // Compares one input block with the output lines it gave.  Gives its
    // verdict; counts it, and keeps it when findings are kept.
    MotionVerdict Compare(long line, const std::string& input, const std::vector<std::string>& output);
    // Compares every block `source` gives, asking it for one after another;
    // false when `cancelled` was set before the source ended.
    bool CompareAll(ProgramSource& source, const std::atomic<bool>& cancelled);

    // Tells `observer` (none when null) every block from now on.
    void SetObserver(MotionObserver* observer) { observer_ = observer; }

    long Count(MotionVerdict verdict) const { return counts_[static_cast<size_t>(verdict)]; }
    // The findings of `verdict` counted but not kept (beyond kKeptOfEachKind).
    long NotKept(MotionVerdict verdict) const {
        if (keep_[static_cast<size_t>(verdict)] == 0) return 0;
        const long turning = verdict == MotionVerdict::NotFollowed ? afterTurning_ : 0;
        return Count(verdict) - kept_[static_cast<size_t>(verdict)] - turning;
    }
    // The line from which the FANUC program reads as a lathe's, 0 when it
    // does not: that block is a finding, the ones after it are counted as
    // not followed and not kept.
    long TurningFrom() const { return fanuc_.TurningFrom(); }
    long AfterTurning() const { return afterTurning_; }
    // The blocks that are not the same, the unsafe ones first (those of the
    // FANUC codes passed through after the others, by code), each group in
    // line order: given one by one, or as a copy.
    void ForEachFinding(const std::function<void(const MotionFinding&)>& visit) const;
    std::vector<MotionFinding> Findings() const;
    // The same in line order, as kept: valid until the check is told
    // another block or the first "%" (a finished review's stay).
    std::span<const MotionFinding> FindingsInLineOrder() const { return findings_; }
    // The kept finding of input line `line`, or null (looked up in line order).
    const MotionFinding* FindingOf(long line) const;
    // The FANUC codes passed through that mean something else on OSP, in the
    // order first met, with the unsafe blocks of each, kept or not: ("M98", 99).
    const std::vector<std::pair<std::string, long>>& PassedThroughCodes() const { return passedThrough_; }
    // "same 10, intended 1, different 0, unsafe 2, not followed 0".
    std::string CountsText() const;

private:
    // The FANUC frame that the conversion writes into the same OSP frame as
    // the one the latest block selected, when the block selected a frame and
    // another took that OSP frame first; else 0.
    int FrameMergedWith();
    // Follows the block in both models and judges it; its facts put in
    // `facts` when given.
    MotionVerdict Judged(long line, const std::string& input, const std::vector<std::string>& output,
                         MotionFacts* facts);
    void CountPassedThrough(std::string_view code);

    motion::MotionModel fanuc_{Dialect::Fanuc, motion::Findings::Dropped};
    motion::MotionModel osp_{Dialect::Osp, motion::Findings::Dropped};
    std::array<long, kMotionVerdicts> counts_{};
    std::array<long, kMotionVerdicts> keep_{};  // the findings of each verdict kept at most
    std::array<long, kMotionVerdicts> kept_{};
    std::vector<MotionFinding> findings_;
    BlockPath fanucPath_, ospPath_;  // the block being compared; their storage reused
    motion::BlockText sameLine_;     // a block the rules left alone, read once for both models
    MotionObserver* observer_ = nullptr;
    std::map<int, int> fanucFrameOf_{{1, 1}};  // OSP frame: the FANUC frame first written into it
    std::set<int> mergedSaid_;                 // OSP frames already said to take two FANUC frames
    int lastFanucFrame_ = 1;
    const CodeRow* passedHere_ = nullptr;  // the code the block being judged passed through
    std::vector<std::pair<std::string, long>> passedThrough_;
    long afterTurning_ = 0;  // blocks after the FANUC program showed it is a lathe's
};

}  // namespace mirelto
