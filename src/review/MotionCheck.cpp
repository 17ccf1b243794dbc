#include "review/MotionCheck.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "interp/BlockInterpreter.h"
#include "nc/Codes.h"
#include "util/Errors.h"
#include "util/Numbers.h"

namespace mirelto {

namespace {

using motion::Coord;
using motion::Height;
using motion::MoveKind;
using motion::Point;

constexpr const char* kAxisNames[] = {"X", "Y", "Z"};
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
            MotionObserver* observer, motion::Dialect dialect) {
    path.kinds.clear();
    path.heights.clear();
    path.rapidHeights.clear();
    path.start = model.Position();
    path.heights.push_back(path.start[motion::kZ]);
    for (const auto& line : lines) {
        for (const motion::Move& move : model.Feed(line, lineNumber)) {
            if (observer != nullptr) observer->Moved(dialect, move);
            path.kinds.push_back(move.kind);
            path.heights.push_back(move.to[motion::kZ]);
            if (move.kind == MoveKind::Rapid) NoteRapid(move, path.rapidHeights);
        }
    }
    path.end = model.Position();
}

// Whether either program moved the axis in the block.  A difference that
// neither moved is an earlier block's, judged there.
bool Moved(const BlockPath& fanuc, const BlockPath& osp, int axis) {
    return !motion::SamePlace(fanuc.end[axis], fanuc.start[axis]) ||
           !motion::SamePlace(osp.end[axis], osp.start[axis]);
}

// A few axes, in order, held in place (a block is judged on every line).
struct Axes {
    std::array<int, motion::kAxisCount> list{};
    size_t count = 0;

    const int* begin() const { return list.data(); }
    const int* end() const { return list.data() + count; }
    bool empty() const { return count == 0; }
};

// The axes the block moved in either program where the two tools end apart.
Axes AxesApart(const BlockPath& fanuc, const BlockPath& osp) {
    Axes axes;
    for (int axis = 0; axis < motion::kAxisCount; ++axis)
        if (Moved(fanuc, osp, axis) && !motion::SamePlace(fanuc.end[axis], osp.end[axis]))
            axes.list[axes.count++] = axis;
    return axes;
}

// Whether both tools' ends are known on every axis the block moved.
bool Known(const BlockPath& fanuc, const BlockPath& osp) {
    for (int axis = 0; axis < motion::kAxisCount; ++axis)
        if (Moved(fanuc, osp, axis) && (!fanuc.end[axis].Known() || !osp.end[axis].Known())) return false;
    return true;
}

// The sentences are built by appending to one text: the motion check may
// explain a few hundred thousand blocks of a long program.

// "G54", "G54.1P2" in the FANUC program; "G15H1" in the OSP program.
void AppendFrameName(std::string& out, int frame, motion::Dialect dialect) {
    if (dialect == motion::Dialect::Osp) {
        out += Code(CodeRole::OspWorkOffset).address;
        AppendFormatInt(out, frame, 1);
    } else if (frame <= 6) {
        out += 'G';
        AppendFormatInt(out, CodeValue(CodeRole::WorkOffset1) + frame - 1, 1);
    } else {
        out += Code(CodeRole::ExtendedWorkOffset).address;
        AppendFormatInt(out, frame - 6, 1);
    }
}

void AppendOffset(std::string& out, double mm) {
    if (mm == 0.0) return;
    out += mm > 0 ? " +" : " ";
    AppendFormatReal(out, mm, 3);
}

// One axis where a program's tool ends: "Z home", "X at the reference
// point", "Z0.000 in G15H1", "Y does not move".
void AppendPlace(std::string& out, int axis, const Coord& c, motion::Dialect dialect) {
    const char* name = kAxisNames[axis];
    switch (c.base.kind) {
        case motion::BaseKind::Reference:
            out += axis == motion::kZ ? "Z home" : name;
            if (axis != motion::kZ) out += " at the reference point";
            AppendOffset(out, c.mm);
            return;
        case motion::BaseKind::Reference2:
            out += name;
            out += " at reference point ";
            AppendFormatInt(out, c.base.index, 1);
            AppendOffset(out, c.mm);
            return;
        case motion::BaseKind::Frame:
            out += name;
            AppendFormatReal(out, c.mm, 3);
            out += " in ";
            AppendFrameName(out, c.base.index, dialect);
            return;
        case motion::BaseKind::Unknown:
            break;
    }
    out += name;
    out += " unknown";
}

std::string Place(int axis, const Coord& c, motion::Dialect dialect) {
    std::string place;
    AppendPlace(place, axis, c, dialect);
    return place;
}

void AppendWhere(std::string& out, int axis, const Coord& c, const Coord& start, motion::Dialect dialect) {
    if (!motion::SamePlace(c, start)) {
        AppendPlace(out, axis, c, dialect);
        return;
    }
    out += kAxisNames[axis];
    out += " does not move (";
    AppendPlace(out, axis, c, dialect);
    out += ')';
}

// The lowest of the heights, when they can be ordered.
const Coord* Lowest(const std::vector<Coord>& heights) {
    const Coord* lowest = nullptr;
    for (const Coord& z : heights)
        if (lowest == nullptr || motion::CompareHeight(z, *lowest) == Height::Lower) lowest = &z;
    return lowest;
}

// "FANUC: Z home; OSP: Z0.000 in G15H1", for the axes where the two differ
// (`axes` when given).
void AppendEnds(std::string& out, const BlockPath& path, const Axes& axes, motion::Dialect dialect) {
    for (const int* axis = axes.begin(); axis != axes.end(); ++axis) {
        if (axis != axes.begin()) out += ", ";
        AppendWhere(out, *axis, path.end[*axis], path.start[*axis], dialect);
    }
}

std::string BothEnds(const BlockPath& fanuc, const BlockPath& osp, const Axes& axes) {
    std::string text = "FANUC: ";
    AppendEnds(text, fanuc, axes, motion::Dialect::Fanuc);
    text += "; OSP: ";
    AppendEnds(text, osp, axes, motion::Dialect::Osp);
    return text;
}

std::string Kinds(const std::vector<MoveKind>& kinds) {
    constexpr const char* kNames[] = {"rapid", "feed", "arc CW", "arc CCW"};
    if (kinds.empty()) return "no move";
    std::string text;
    for (MoveKind kind : kinds) text += (text.empty() ? "" : ", ") + std::string(kNames[static_cast<int>(kind)]);
    return text;
}

// A rapid move of the OSP program below every height the FANUC tool holds
// in the block.
const Coord* RapidBelowFanuc(const BlockPath& fanuc, const BlockPath& osp) {
    for (const Coord& rapid : osp.rapidHeights) {
        const bool belowAll = std::all_of(fanuc.heights.begin(), fanuc.heights.end(), [&](const Coord& z) {
            return motion::CompareHeight(rapid, z) == Height::Lower;
        });
        if (belowAll) return &rapid;
    }
    return nullptr;
}

bool IsReferenceReturn(const std::string& input) {
    try {
        const CodeRow& code = Code(CodeRole::ReferenceReturn);
        return BlockInterpreter::TextHasCodeValue(input, code.letter, code.number);
    } catch (const ConversionError&) {
        return false;  // an unreadable code: the conversion reports it
    }
}

// Half a unit of the last decimal the conversion writes a return level with,
// in inches (the coarser of the two units).
constexpr double kLevelRounding = 0.0005 * 25.4;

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
        return f.base == o.base && std::abs(f.mm - o.mm) < kLevelRounding;
    });
}

struct Judgement {
    MotionVerdict verdict;
    std::string why;  // empty unless asked for
};

// The verdict, with its sentence when `explain`: most blocks of a check
// that keeps nothing would build it for nobody.
template <class MakeWhy>
Judgement Judged(MotionVerdict verdict, bool explain, MakeWhy makeWhy) {
    return {verdict, explain ? std::string(makeWhy()) : std::string()};
}

Judgement Judge(const std::string& input, const std::vector<std::string>& output, const BlockPath& fanuc,
                const BlockPath& osp, bool explain) {
    const bool zMoved = Moved(fanuc, osp, motion::kZ);
    if (zMoved && motion::CompareHeight(osp.end[motion::kZ], fanuc.end[motion::kZ]) == Height::Lower)
        return Judged(MotionVerdict::Unsafe, explain, [&] {
            const Axes z{{motion::kZ}, 1};
            return "The OSP tool ends this block lower than the FANUC tool. " + BothEnds(fanuc, osp, z) + ".";
        });
    if (const Coord* rapid = RapidBelowFanuc(fanuc, osp))
        return Judged(MotionVerdict::Unsafe, explain, [&] {
            return "The OSP program makes a rapid move below every height the FANUC tool holds in this block. "
                   "FANUC: " +
                   Place(motion::kZ, *Lowest(fanuc.heights), motion::Dialect::Fanuc) +
                   "; OSP: " + Place(motion::kZ, *rapid, motion::Dialect::Osp) + ".";
        });
    const Axes apart = AxesApart(fanuc, osp);
    if (!Known(fanuc, osp))
        return Judged(MotionVerdict::NotFollowed, explain, [] {
            return "Where a tool stands after this block is not known (a call or value the models do not follow).";
        });
    const bool sameEnd = apart.empty();
    if (sameEnd && fanuc.kinds == osp.kinds) return {MotionVerdict::Same, ""};
    if (sameEnd && IsReferenceReturn(input) && motion::AtZHome(osp.end[motion::kZ]))
        return Judged(MotionVerdict::Intended, explain, [] {
            return "A reference return: both end at Z home, the OSP program by a rapid raise.";
        });
    if (!sameEnd && OnlyLevelRounding(output, fanuc, osp, apart))
        return Judged(MotionVerdict::Intended, explain, [&] {
            return "The cycle's return level is written with three decimals. " + BothEnds(fanuc, osp, apart) + ".";
        });
    if (sameEnd)
        return Judged(MotionVerdict::Different, explain, [&] {
            return "It ends where the FANUC block ends, but moves otherwise. FANUC: " + Kinds(fanuc.kinds) +
                   "; OSP: " + Kinds(osp.kinds) + ".";
        });
    return Judged(MotionVerdict::Different, explain,
                  [&] { return "It ends elsewhere. " + BothEnds(fanuc, osp, apart) + "."; });
}

}  // namespace

const char* VerdictName(MotionVerdict verdict) { return kVerdictNames[static_cast<int>(verdict)]; }

MotionCheck::MotionCheck(bool keepFindings) : keepFindings_(keepFindings) {}

void MotionCheck::Block(const WatchedBlock& block) { Compare(block.lineNumber, block.asWritten, block.result); }

void MotionCheck::OutputCleared() {
    // The lines before the first "%" are not part of either program.
    fanuc_ = motion::MotionModel(motion::Dialect::Fanuc, motion::Findings::Dropped);
    osp_ = motion::MotionModel(motion::Dialect::Osp, motion::Findings::Dropped);
    counts_ = {};
    findings_.clear();
    texts_.Clear();
    if (observer_ != nullptr) observer_->Restarted();
}

MotionVerdict MotionCheck::Compare(long line, const std::string& input, const std::vector<std::string>& output) {
    // Most blocks come out as they went in: such a line is read once, with
    // the OSP marks, and given to both models unless it holds one ("NCYL"),
    // which the FANUC reading does not take.
    bool followed = false;
    if (output.size() == 1 && output.front() == input) {
        motion::ReadBlockText(input, true, sameLine_);
        if (!sameLine_.noCycle) {
            const std::span<const motion::BlockText> block(&sameLine_, 1);
            Follow(fanuc_, block, line, fanucPath_, observer_, motion::Dialect::Fanuc);
            Follow(osp_, block, line, ospPath_, observer_, motion::Dialect::Osp);
            followed = true;
        }
    }
    if (!followed) {
        Follow(fanuc_, std::array<std::string_view, 1>{input}, line, fanucPath_, observer_, motion::Dialect::Fanuc);
        Follow(osp_, output, line, ospPath_, observer_, motion::Dialect::Osp);
    }
    Judgement judgement = Judge(input, output, fanucPath_, ospPath_, keepFindings_);
    ++counts_[static_cast<size_t>(judgement.verdict)];
    if (observer_ != nullptr) observer_->Judged(line, judgement.verdict);
    if (keepFindings_ && judgement.verdict != MotionVerdict::Same)
        findings_.push_back({line, judgement.verdict, texts_.Keep(input), texts_.Keep(judgement.why)});
    return judgement.verdict;
}

std::vector<MotionFinding> MotionCheck::Findings() const {
    std::vector<MotionFinding> ordered;
    ordered.reserve(findings_.size());
    for (MotionVerdict verdict : kFindingOrder)
        for (const MotionFinding& finding : findings_)
            if (finding.verdict == verdict) ordered.push_back(finding);
    return ordered;
}

std::string MotionCheck::CountsText() const {
    std::string text;
    for (int v = 0; v < kMotionVerdicts; ++v)
        text += (v == 0 ? "" : ", ") + std::string(kVerdictNames[v]) + " " + std::to_string(counts_[static_cast<size_t>(v)]);
    return text;
}

}  // namespace mirelto
