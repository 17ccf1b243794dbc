#include "compare/MotionCheck.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "interp/BlockInterpreter.h"
#include "nc/Codes.h"
#include "compare/MotionWhy.h"
#include "util/Errors.h"
#include "util/Numbers.h"

namespace mirelto {

namespace {

using motion::Coord;
using motion::Height;
using motion::MoveKind;
using motion::Point;

constexpr const char* kVerdictNames[] = {"same", "intended", "different", "unsafe", "not followed"};
// The order of the findings in a report: what a machinist must see first.
constexpr MotionVerdict kFindingOrder[] = {MotionVerdict::Unsafe, MotionVerdict::Different,
                                           MotionVerdict::NotFollowed, MotionVerdict::Intended};

// A rapid travels at its start's height when it moves across, and ends at
// its end's; a rapid straight up leaves nothing below it.
void NoteRapid(const motion::Move& move, std::vector<Coord>& heights) {
    heights.push_back(move.to[motion::kZ]);
    const bool across = !motion::SamePlace(move.from[motion::kX], move.to[motion::kX]) ||
                        !motion::SamePlace(move.from[motion::kY], move.to[motion::kY]);
    if (across) heights.push_back(move.from[motion::kZ]);
}

// Fills `path` (its storage reused block to block: a block's moves come
// and go on every line); the observer, when there is one, is told each move.
template <class Lines>
void Follow(motion::MotionModel& model, const Lines& lines, long lineNumber, BlockPath& path,
            MotionObserver* observer, Dialect dialect) {
    path.kinds.clear();
    path.heights.clear();
    path.rapidHeights.clear();
    path.rapidEnds.clear();
    path.notFollowed.clear();
    path.otherMeanings.clear();
    path.start = model.Position();
    path.heights.push_back(path.start[motion::kZ]);
    for (const auto& line : lines) {
        for (const motion::Move& move : model.Feed(line, lineNumber)) {
            if (observer != nullptr) observer->Moved(dialect, move);
            path.kinds.push_back(move.kind);
            path.heights.push_back(move.to[motion::kZ]);
            if (move.kind == MoveKind::Rapid) {
                NoteRapid(move, path.rapidHeights);
                path.rapidEnds.push_back(move.to[motion::kZ]);
            }
        }
        for (const CodeRow* row : model.OtherMeaningsHere()) path.otherMeanings.push_back(row);
        if (path.notFollowed.empty() && !model.NotFollowedHere().empty()) {
            path.notFollowed = model.NotFollowedHere();
            path.unknownCode = model.UnknownCodeHere();
        }
    }
    path.end = model.Position();
}

// A FANUC coordinate as the conversion writes its frame: G54 ... G59 become
// G15 H1 ... H6, and G54.1 P n becomes G15 H n.  The two programs' positions
// are held against each other in the OSP program's frames.
Coord AsConverted(const Coord& fanuc) {
    if (fanuc.base.kind != motion::BaseKind::Frame || fanuc.base.index <= 6) return fanuc;
    return {motion::FrameBase(motion::ConvertedFrame(fanuc.base.index)), fanuc.mm};
}

// Whether a program's tool ends the block elsewhere on the axis than it
// began.  An axis unknown before and after is one the block did not set: it
// stays unknown from an earlier block, which was judged for it.
bool MovedIn(const BlockPath& path, int axis) {
    if (!path.start[axis].Known() && !path.end[axis].Known()) return false;
    return !motion::SamePlace(path.end[axis], path.start[axis]);
}

// Whether either program moved the axis in the block.  A difference that
// neither moved is an earlier block's, judged there.
bool Moved(const BlockPath& fanuc, const BlockPath& osp, int axis) {
    return MovedIn(fanuc, axis) || MovedIn(osp, axis);
}

// A few axes, in order, held in place (a block is judged on every line).
struct Axes {
    std::array<int, motion::kAxisCount> list{};
    size_t count = 0;

    const int* begin() const { return list.data(); }
    const int* end() const { return list.data() + count; }
    bool empty() const { return count == 0; }
    std::span<const int> Span() const { return {list.data(), count}; }
};

// The axes the block moved in either program where the two tools end apart.
Axes AxesApart(const BlockPath& fanuc, const BlockPath& osp) {
    Axes axes;
    for (int axis = 0; axis < motion::kAxisCount; ++axis)
        if (Moved(fanuc, osp, axis) && !motion::SamePlace(AsConverted(fanuc.end[axis]), osp.end[axis]))
            axes.list[axes.count++] = axis;
    return axes;
}

// Whether both tools' ends are known on every axis the block moved.
bool Known(const BlockPath& fanuc, const BlockPath& osp) {
    for (int axis = 0; axis < motion::kAxisCount; ++axis)
        if (Moved(fanuc, osp, axis) && (!fanuc.end[axis].Known() || !osp.end[axis].Known())) return false;
    return true;
}

// The lowest of the heights, when they can be ordered.
const Coord* Lowest(const std::vector<Coord>& heights) {
    const Coord* lowest = nullptr;
    for (const Coord& z : heights)
        if (lowest == nullptr || motion::CompareHeight(z, *lowest) == Height::Lower) lowest = &z;
    return lowest;
}

// A rapid move of the OSP program below every height the FANUC tool holds
// in the block.
const Coord* RapidBelowFanuc(const BlockPath& fanuc, const BlockPath& osp) {
    for (const Coord& rapid : osp.rapidHeights) {
        const bool belowAll = std::all_of(fanuc.heights.begin(), fanuc.heights.end(), [&](const Coord& z) {
            return motion::CompareHeight(rapid, AsConverted(z)) == Height::Lower;
        });
        if (belowAll) return &rapid;
    }
    return nullptr;
}

// Whether two ends on an axis can be held against each other: on one base
// (the FANUC one as the conversion writes its frame), or for Z one at Z
// home, above which nothing lies.
bool Comparable(int axis, const Coord& fanuc, const Coord& osp) {
    if (axis == motion::kZ) return motion::CompareHeight(osp, AsConverted(fanuc)) != Height::Undecided;
    return AsConverted(fanuc).base == osp.base;
}

// Whether a program's tool changed height in the block.
bool ZMovesIn(const BlockPath& path) {
    return std::any_of(path.heights.begin(), path.heights.end(),
                       [&](const Coord& z) { return !motion::SamePlace(z, path.heights.front()); });
}

// Whether `z` lies below every height of `heights` (the two programs'
// bases held against each other as the conversion writes them).
bool BelowAll(const Coord& z, const std::vector<Coord>& heights, bool zIsFanuc) {
    return std::all_of(heights.begin(), heights.end(), [&](const Coord& h) {
        return zIsFanuc ? motion::CompareHeight(AsConverted(z), h) == Height::Lower
                        : motion::CompareHeight(z, AsConverted(h)) == Height::Lower;
    });
}

// An OSP rapid that ends below the work's Z0 while the FANUC tool ends the
// block on the Z home base: a plunge the FANUC program does not make, though
// the two heights stand on bases that cannot be compared.
const Coord* RapidIntoWork(const BlockPath& fanuc, const BlockPath& osp) {
    if (fanuc.end[motion::kZ].base.kind != motion::BaseKind::Reference) return nullptr;
    for (const Coord& z : osp.rapidEnds)
        if (z.base.kind == motion::BaseKind::Frame && z.mm < -motion::kSamePlaceTolerance) return &z;
    return nullptr;
}

// Ends on one axis for a sentence, each counted as moved.
MotionFacts DepthFacts(MotionReason reason, const Coord& fanuc, const Coord& osp) {
    MotionFacts facts = ReasonFacts(reason);
    facts.ends.push_back({motion::kZ, fanuc, osp, true, true});
    return facts;
}

bool IsReferenceReturn(const std::string& input) {
    try {
        const CodeRow& code = Code(CodeRole::ReferenceReturn);
        return BlockInterpreter::TextHasCodeValue(input, code.letter, code.number);
    } catch (const ConversionError&) {
        return false;  // an unreadable code: the conversion reports it
    }
}

// The first code of the OSP lines that means something else in the FANUC
// block, when that block gives the same code and the OSP lines hold more of
// it than the rules wrote for other codes: the conversion passed it through.
// Whether the rules write the FANUC code of `word` as the OSP code `osp`:
// G49 as G53, G43 as G56, G54 ... G59 and G54.1 as G15 H.
bool WrittenAs(const motion::Word& word, const CodeRow& osp) {
    const CodeRow* fanuc = FindCode(word.letter, word.value, Dialect::Fanuc);
    if (fanuc == nullptr || !fanuc->role || !osp.role) return false;
    switch (*osp.role) {
        case CodeRole::OspLengthCancel: return *fanuc->role == CodeRole::ToolLengthCancel;
        case CodeRole::OspLengthOffset: return *fanuc->role == CodeRole::ToolLengthOffset;
        case CodeRole::OspWorkOffset:
            return fanuc->action == MotionAction::WorkOffset || fanuc->action == MotionAction::ExtendedWorkOffset;
        default: return false;
    }
}

const CodeRow* PassedThrough(const std::string& input, const BlockPath& osp) {
    if (osp.otherMeanings.empty()) return nullptr;  // most blocks
    motion::BlockText fanuc;
    motion::ReadBlockText(input, false, fanuc);
    for (const CodeRow* row : osp.otherMeanings) {
        long same = 0, written = 0;
        for (const motion::Word& word : fanuc.words) {
            if (word.letter == row->letter && FindCode(word.letter, word.value, Dialect::Osp) == row) ++same;
            if (WrittenAs(word, *row)) ++written;
        }
        const long inOutput = std::count(osp.otherMeanings.begin(), osp.otherMeanings.end(), row);
        if (same > 0 && inOutput > written) return row;
    }
    return nullptr;
}

// Where a block's facts go: nowhere when the check keeps no more findings
// of its verdict.
struct WantedFacts {
    MotionFacts* into;
    const std::array<long, kMotionVerdicts>& kept;
    const std::array<long, kMotionVerdicts>& keep;
    bool Wanted(MotionVerdict verdict) const {
        return into != nullptr && kept[static_cast<size_t>(verdict)] < keep[static_cast<size_t>(verdict)];
    }
};

// Half a unit of the last decimal the conversion writes a return level with,
// in inches (the coarser of the two units).
constexpr double kLevelRounding = 0.0005 * motion::kMmPerInch;

// Whether the tools end apart only by the rounding of the cycle return level
// the block's output sets.
bool OnlyLevelRounding(const std::vector<std::string>& output, const BlockPath& fanuc, const BlockPath& osp,
                       const Axes& apart) {
    const std::string_view level = Code(CodeRole::OspCycleLevel).address;
    const bool setsLevel = std::any_of(output.begin(), output.end(),
                                       [&](const std::string& line) { return line.find(level) != std::string::npos; });
    if (!setsLevel) return false;
    return std::all_of(apart.begin(), apart.end(), [&](int axis) {
        const Coord& f = fanuc.end[axis];
        const Coord& o = osp.end[axis];
        return AsConverted(f).base == o.base && std::abs(f.mm - o.mm) < kLevelRounding;
    });
}

// A block whose tools change height on bases that cannot be held against
// each other (FANUC's Z home and the OSP work, after a return the OSP
// program does not make) is never the same, whatever its ends: unsafe when
// either tool ends below every height the other holds, else different.
// Nothing when the heights compare.
std::optional<MotionVerdict> JudgeIncomparableHeights(const BlockPath& fanuc, const BlockPath& osp,
                                                      const WantedFacts& facts) {
    if (!ZMovesIn(fanuc) && !ZMovesIn(osp)) return std::nullopt;
    const Coord* fanucLowest = Lowest(fanuc.heights);
    const Coord* ospLowest = Lowest(osp.heights);
    if (fanucLowest == nullptr || ospLowest == nullptr || !fanucLowest->Known() || !ospLowest->Known() ||
        Comparable(motion::kZ, *fanucLowest, *ospLowest))
        return std::nullopt;
    const Coord& fanucEnd = fanuc.end[motion::kZ];
    const Coord& ospEnd = osp.end[motion::kZ];
    if (BelowAll(ospEnd, fanuc.heights, false) || BelowAll(fanucEnd, osp.heights, true)) {
        if (facts.Wanted(MotionVerdict::Unsafe))
            *facts.into = DepthFacts(MotionReason::BelowIncomparable, fanucEnd, ospEnd);
        return MotionVerdict::Unsafe;
    }
    if (facts.Wanted(MotionVerdict::Different))
        *facts.into = DepthFacts(MotionReason::Incomparable, *fanucLowest, *ospLowest);
    return MotionVerdict::Different;
}

// The verdict on a block; when its facts are wanted, what its sentence rests
// on is put there (most blocks of a check that keeps nothing would be
// explained to nobody).
MotionVerdict Judge(const std::string& input, const std::vector<std::string>& output, const BlockPath& fanuc,
                    const BlockPath& osp, const CodeRow* passed, const WantedFacts& facts) {
    if (passed != nullptr) {
        if (facts.Wanted(MotionVerdict::Unsafe))
            *facts.into = PassedThroughFacts(*passed, fanuc, osp, AxesApart(fanuc, osp).Span());
        return MotionVerdict::Unsafe;
    }
    const bool zMoved = Moved(fanuc, osp, motion::kZ);
    if (zMoved && motion::CompareHeight(osp.end[motion::kZ], AsConverted(fanuc.end[motion::kZ])) == Height::Lower) {
        if (facts.Wanted(MotionVerdict::Unsafe))
            *facts.into = EndsFacts(MotionReason::EndsLower, fanuc, osp, std::array<int, 1>{motion::kZ});
        return MotionVerdict::Unsafe;
    }
    if (const Coord* rapid = RapidBelowFanuc(fanuc, osp)) {
        if (facts.Wanted(MotionVerdict::Unsafe)) *facts.into = RapidBelowFacts(*Lowest(fanuc.heights), *rapid);
        return MotionVerdict::Unsafe;
    }
    if (const Coord* rapid = RapidIntoWork(fanuc, osp)) {
        if (facts.Wanted(MotionVerdict::Unsafe))
            *facts.into = DepthFacts(MotionReason::RapidIntoWork, fanuc.end[motion::kZ], *rapid);
        return MotionVerdict::Unsafe;
    }
    for (const auto& [path, dialect] : {std::pair{&fanuc, Dialect::Fanuc}, std::pair{&osp, Dialect::Osp}}) {
        if (path->notFollowed.empty()) continue;
        if (facts.Wanted(MotionVerdict::NotFollowed))
            *facts.into = NotFollowedFacts(dialect, path->notFollowed, path->unknownCode);
        return MotionVerdict::NotFollowed;
    }
    const Axes apart = AxesApart(fanuc, osp);
    if (!Known(fanuc, osp)) {
        if (facts.Wanted(MotionVerdict::NotFollowed)) *facts.into = ReasonFacts(MotionReason::NotKnown);
        return MotionVerdict::NotFollowed;
    }
    if (const auto verdict = JudgeIncomparableHeights(fanuc, osp, facts)) return *verdict;
    const bool sameEnd = apart.empty();
    if (sameEnd && fanuc.kinds == osp.kinds) return MotionVerdict::Same;
    if (sameEnd && IsReferenceReturn(input) && motion::AtZHome(osp.end[motion::kZ])) {
        if (facts.Wanted(MotionVerdict::Intended)) *facts.into = ReasonFacts(MotionReason::ReferenceReturn);
        return MotionVerdict::Intended;
    }
    if (!sameEnd && OnlyLevelRounding(output, fanuc, osp, apart)) {
        if (facts.Wanted(MotionVerdict::Intended))
            *facts.into = EndsFacts(MotionReason::LevelRounding, fanuc, osp, apart.Span());
        return MotionVerdict::Intended;
    }
    if (sameEnd) {
        if (facts.Wanted(MotionVerdict::Different)) *facts.into = MovesFacts(fanuc.kinds, osp.kinds);
        return MotionVerdict::Different;
    }
    const bool comparable = std::all_of(apart.begin(), apart.end(), [&](int axis) {
        return Comparable(axis, fanuc.end[axis], osp.end[axis]);
    });
    if (facts.Wanted(MotionVerdict::Different))
        *facts.into = EndsFacts(comparable ? MotionReason::EndsElsewhere : MotionReason::Incomparable, fanuc, osp,
                                apart.Span());
    return MotionVerdict::Different;
}

}  // namespace

const char* VerdictName(MotionVerdict verdict) { return kVerdictNames[static_cast<int>(verdict)]; }

MotionCheck::MotionCheck(bool keepFindings) {
    if (!keepFindings) return;
    keep_.fill(kKeptOfEachKind);
    keep_[static_cast<size_t>(MotionVerdict::Same)] = 0;
}

void MotionCheck::Block(const WatchedBlock& block) { Compare(block.lineNumber, block.asWritten, block.result); }

void MotionCheck::OutputCleared() {
    // The lines before the first "%" are not part of either program.
    fanuc_ = motion::MotionModel(Dialect::Fanuc, motion::Findings::Dropped);
    osp_ = motion::MotionModel(Dialect::Osp, motion::Findings::Dropped);
    fanucFrameOf_ = {{1, 1}};
    mergedSaid_.clear();
    lastFanucFrame_ = 1;
    passedThrough_.clear();
    afterTurning_ = 0;
    counts_ = {};
    kept_ = {};
    findings_.clear();
    if (observer_ != nullptr) observer_->Restarted();
}

MotionVerdict MotionCheck::Compare(long line, const std::string& input, const std::vector<std::string>& output) {
    if (fanuc_.TurningFrom() != 0) {  // a lathe's program: counted, no more
        ++afterTurning_;
        ++counts_[static_cast<size_t>(MotionVerdict::NotFollowed)];
        if (observer_ != nullptr) observer_->Judged(line, MotionVerdict::NotFollowed);
        return MotionVerdict::NotFollowed;
    }
    MotionFacts facts;
    MotionVerdict verdict = Judged(line, input, output, &facts);
    if (fanuc_.TurningFrom() != 0) {
        verdict = MotionVerdict::NotFollowed;
        facts = ReasonFacts(MotionReason::Turning);
        passedHere_ = nullptr;
    } else if (const int other = FrameMergedWith(); other != 0 && verdict != MotionVerdict::Unsafe) {
        verdict = MotionVerdict::Different;
        facts = FramesMergedFacts(other, fanuc_.Frame());
    }
    ++counts_[static_cast<size_t>(verdict)];
    if (passedHere_ != nullptr) CountPassedThrough(passedHere_->text);
    if (observer_ != nullptr) observer_->Judged(line, verdict);
    long& kept = kept_[static_cast<size_t>(verdict)];
    if (kept < keep_[static_cast<size_t>(verdict)]) {
        findings_.push_back({line, verdict, input, std::move(facts)});
        ++kept;
    }
    return verdict;
}

int MotionCheck::FrameMergedWith() {
    const int frame = fanuc_.Frame();
    if (frame == lastFanucFrame_) return 0;  // most blocks: the frame in force stays
    lastFanucFrame_ = frame;
    const int osp = motion::ConvertedFrame(frame);
    const auto [at, first] = fanucFrameOf_.emplace(osp, frame);
    if (first || at->second == frame || !mergedSaid_.insert(osp).second) return 0;  // said once
    return at->second;
}

bool MotionCheck::CompareAll(ProgramSource& source, const std::atomic<bool>& cancelled) {
    for (ConvertedBlock block; source.Next(block);) {
        if (cancelled.load(std::memory_order_relaxed)) return false;
        Compare(block.line, block.input, block.output);
    }
    return true;
}

MotionVerdict MotionCheck::Judged(long line, const std::string& input, const std::vector<std::string>& output,
                                  MotionFacts* facts) {
    // Most blocks come out as they went in: such a line is read once, with
    // the OSP marks, and given to both models unless it holds one ("NCYL"),
    // which the FANUC reading does not take.
    bool followed = false;
    if (output.size() == 1 && output.front() == input) {
        motion::ReadBlockText(input, true, sameLine_);
        if (!sameLine_.noCycle) {
            const std::span<const motion::BlockText> block(&sameLine_, 1);
            Follow(fanuc_, block, line, fanucPath_, observer_, Dialect::Fanuc);
            Follow(osp_, block, line, ospPath_, observer_, Dialect::Osp);
            followed = true;
        }
    }
    if (!followed) {
        Follow(fanuc_, std::array<std::string_view, 1>{input}, line, fanucPath_, observer_, Dialect::Fanuc);
        Follow(osp_, output, line, ospPath_, observer_, Dialect::Osp);
    }
    passedHere_ = PassedThrough(input, ospPath_);
    return Judge(input, output, fanucPath_, ospPath_, passedHere_, {facts, kept_, keep_});
}

void MotionCheck::CountPassedThrough(std::string_view code) {
    for (auto& [known, count] : passedThrough_)
        if (known == code) {
            ++count;
            return;
        }
    passedThrough_.emplace_back(code, 1);
}

void MotionCheck::ForEachFinding(const std::function<void(const MotionFinding&)>& visit) const {
    const auto passed = [](const MotionFinding& f) { return f.facts.reason == MotionReason::PassedThrough; };
    for (MotionVerdict verdict : kFindingOrder) {
        for (const MotionFinding& finding : findings_)
            if (finding.verdict == verdict && !passed(finding)) visit(finding);
        if (verdict != MotionVerdict::Unsafe) continue;
        for (const auto& [code, count] : PassedThroughCodes())
            for (const MotionFinding& finding : findings_)
                if (passed(finding) && finding.facts.what == code) visit(finding);
    }
}

const MotionFinding* MotionCheck::FindingOf(long line) const {
    const auto at = std::lower_bound(findings_.begin(), findings_.end(), line,
                                     [](const MotionFinding& f, long l) { return f.line < l; });
    return at != findings_.end() && at->line == line ? &*at : nullptr;
}

std::vector<MotionFinding> MotionCheck::Findings() const {
    std::vector<MotionFinding> ordered;
    ordered.reserve(findings_.size());
    ForEachFinding([&](const MotionFinding& finding) { ordered.push_back(finding); });
    return ordered;
}

std::string MotionCheck::CountsText() const {
    std::string text;
    for (int v = 0; v < kMotionVerdicts; ++v)
        text += (v == 0 ? "" : ", ") + std::string(kVerdictNames[v]) + " " + std::to_string(counts_[static_cast<size_t>(v)]);
    return text;
}

}  // namespace mirelto
