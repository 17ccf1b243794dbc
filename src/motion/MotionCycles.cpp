// Canned cycles, expanded into their moves: to the hole at the level the
// tool is at, down to the R level, down to the depth (in pecks for G73 and
// G83), back to the R level or the return level.
//
// The holes go along the normal of the plane the cycle began in: Z under
// G17, Y under G18, X under G19.  The block's word of that axis is the
// depth; R, the initial level and the return level lie on it; the other two
// axes place the hole.
//
// The peck cycles' retracts are machine parameters, taken at one value (see
// kPeckClearance); G76's and G87's shift is not modelled.
#include <algorithm>
#include <cmath>

#include "motion/FindingTexts.h"
#include "motion/MotionModel.h"

namespace mirelto::motion {

namespace {

constexpr int kHighSpeedPeck = 73;
constexpr int kPeck = 83;
// The peck cycles' retracts, set on the control by the machine builder; the
// model takes 0.010 in, the value LinuxCNC builds in, so that it can be held
// against rs274.  The same in both dialects: the OSP program keeps the
// FANUC cycle and must move alike.
// G83: after each peck the tool goes out to R at rapid and comes back down
// at rapid to this far above the depth reached, then feeds on (FANUC
// parameter 5115).
constexpr double kPeckClearance = 0.254;  // mm
// G73: after each peck the tool backs off this far at rapid, then feeds on
// (FANUC parameter 5114).
constexpr double kPeckBackOff = 0.254;  // mm
// Cycles that come out of the hole at feed (tapping, boring).
constexpr int kFeedOutCycles[] = {74, 84, 85, 89};
// Beyond these the model says so and stops expanding, so that junk cannot
// make a block's moves grow without end.  The pecks are counted over all of
// a block's holes: 10,000 repeats of a hole of 1,000 pecks would otherwise
// be 30 million moves from one line.
constexpr int kMaxRepeats = 10000;
constexpr long kMaxPecks = 1000;

}  // namespace

// A block in a cycle: its R, Z and Q change the cycle; its position (or
// any of X Y Z R) makes the holes, K or L times (K0 or "NCYL": none).
void MotionModel::CycleBlock() {
    const int axis = cycle_.axis;
    const Word* r = block_.Last('R');
    const Word* depth = block_.Last(kAxisLetters[axis]);
    const Word* q = block_.Last('Q');
    // Incremental: R from the initial level, the depth from R.
    if (r) cycle_.rLevel = (incremental_ ? cycle_.initialLevel : Zero(axis)).Plus(Mm(r->value));
    if (depth) cycle_.depth = (incremental_ ? cycle_.rLevel : Zero(axis)).Plus(Mm(depth->value));
    if (q) cycle_.peck = std::fabs(Mm(q->value));
    if (!(GivesAxis(kX) || GivesAxis(kY) || GivesAxis(kZ) || r) || block_.noCycle) return;
    const Word* k = block_.Last('K');
    if (k == nullptr) k = block_.Last('L');
    double repeats = k ? std::floor(k->value) : 1.0;
    if (!(repeats >= 1.0)) return;
    if (repeats > kMaxRepeats) {
        const std::string most = std::to_string(kMaxRepeats);
        Find(std::string(texts::kTooManyRepeats[0]) + most + std::string(texts::kTooManyRepeats[1]) + most +
             std::string(texts::kTooManyRepeats[2]));
        repeats = kMaxRepeats;
    }
    pecksLeft_ = kMaxPecks;
    for (int n = 0; n < static_cast<int>(repeats); ++n) {
        Point hole = Target();  // incremental: from the last hole, each time
        hole[axis] = position_[axis];
        DrillHole(hole);
    }
}

void MotionModel::DrillHole(const Point& hole) {
    const int axis = cycle_.axis;
    StraightIfMoves(MoveKind::Rapid, hole);
    Point at = position_;
    at[axis] = cycle_.rLevel;
    StraightIfMoves(MoveKind::Rapid, at);
    DrillDown();
    const bool feedOut = std::find(std::begin(kFeedOutCycles), std::end(kFeedOutCycles), cycle_.code) !=
                         std::end(kFeedOutCycles);
    if (feedOut) {
        at[axis] = cycle_.rLevel;
        StraightIfMoves(MoveKind::Feed, at);
    }
    at[axis] = ReturnLevel();
    StraightIfMoves(MoveKind::Rapid, at);
}

// From the R level to the depth: one feed, or pecks of Q.
void MotionModel::DrillDown() {
    const int axis = cycle_.axis;
    Point at = position_;
    const Coord r = cycle_.rLevel;
    const Coord depth = cycle_.depth;
    const bool pecks = (cycle_.code == kHighSpeedPeck || cycle_.code == kPeck) && cycle_.peck > 0 &&
                       r.Known() && depth.Known() && r.base == depth.base;
    const double total = pecks ? std::fabs(depth.mm - r.mm) : 0.0;
    // A control compares in its least increment: what floating point leaves
    // of the depth after the last whole peck is no peck of its own.
    const double count = pecks ? std::max(0.0, std::ceil((total - kSamePlaceTolerance) / cycle_.peck)) : 0.0;
    if (!pecks || !(count <= static_cast<double>(pecksLeft_))) {
        if (pecks && pecksLeft_ >= 0) {
            Find(std::string(texts::kTooManyPecks[0]) + std::to_string(kMaxPecks) +
                 std::string(texts::kTooManyPecks[1]));
            pecksLeft_ = -1;  // said once; the block's later holes are one feed too
        }
        at[axis] = depth;
        StraightIfMoves(MoveKind::Feed, at);
        return;
    }
    pecksLeft_ -= static_cast<long>(count);
    const double down = depth.mm < r.mm ? -1.0 : 1.0;
    // The level `done` mm into the hole from R; a retract never rises above R.
    const auto into = [&](double done) { return r.Plus(down * std::max(0.0, done)); };
    for (double done = 0.0; done < total - kSamePlaceTolerance;) {
        done = done + cycle_.peck >= total - kSamePlaceTolerance ? total : done + cycle_.peck;
        at[axis] = into(done);
        StraightIfMoves(MoveKind::Feed, at);
        if (done >= total) break;  // the last peck reached the depth
        if (cycle_.code == kPeck) {
            at[axis] = r;
            StraightIfMoves(MoveKind::Rapid, at);
            at[axis] = into(done - kPeckClearance);
        } else {
            at[axis] = into(done - kPeckBackOff);
        }
        StraightIfMoves(MoveKind::Rapid, at);
    }
}

// FANUC: the initial level (G98) or the R level (G99).  OSP: the G71 level
// (M53) or the R level (M54, and when neither was given).  G71 sets a level
// on Z: what M53 returns to on another axis is not known.
Coord MotionModel::ReturnLevel() const {
    if (dialect_ == Dialect::Osp) {
        if (!cycle_.toSetLevel) return cycle_.rLevel;
        return cycle_.axis == kZ ? cycle_.setLevel : kUnknownCoord;
    }
    return cycle_.toInitialLevel ? cycle_.initialLevel : cycle_.rLevel;
}

}  // namespace mirelto::motion
