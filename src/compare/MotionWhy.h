// Why the motion check judged a block as it did.  A long program may hold
// many blocks to explain, and a machinist reads a handful: each keeps the
// facts its sentence rests on as the block is judged, and the sentence is
// made from them when it is shown.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "motion/Coordinate.h"
#include "motion/Move.h"
#include "nc/Codes.h"

namespace mirelto {

// Where one program's tool starts and ends a block.
struct BlockEnds {
    motion::Point start, end;
};

// Which sentence explains a verdict.
enum class MotionReason : unsigned char {
    PassedThrough,    // unsafe: a FANUC code passed through means something else on OSP
    EndsLower,        // unsafe: the OSP tool ends the block lower
    RapidBelow,       // unsafe: an OSP rapid below every FANUC height
    RapidIntoWork,    // unsafe: an OSP rapid below the work's Z0, the FANUC tool on the home base
    BelowIncomparable,  // unsafe: the heights cannot be compared, and one tool ends below all of the other's
    NotKnown,         // not followed: a tool stands where the models cannot tell
    UnknownCode,      // not followed: a G code one of the models does not know
    NotFollowedCall,  // not followed: a call or statement one of the models does not follow
    Turning,          // not followed: from here the FANUC program is plainly a lathe's
    ReferenceReturn,  // intended: both at Z home
    LevelRounding,    // intended: the cycle's return level rounded
    MovesOtherwise,   // different: the same end, other moves
    EndsElsewhere,    // different
    Incomparable,     // different: the two positions stand on bases that cannot be compared
    FramesMerged,     // different: two FANUC frames become one OSP frame
};

// Where the two tools end on one axis, and whether each moved there.
struct AxisEnds {
    int axis;
    motion::Coord fanuc, osp;
    bool fanucMoved, ospMoved;
};

// What a sentence names; each reason fills only its own part.
struct MotionFacts {
    MotionReason reason = MotionReason::NotKnown;
    std::vector<AxisEnds> ends;                           // the ends on some axes (EndsLower, Incomparable ...)
    motion::Coord fanucLowest, ospRapid;                  // RapidBelow
    std::vector<motion::MoveKind> fanucMoves, ospMoves;   // MovesOtherwise
    int firstFrame = 0, secondFrame = 0;                  // FramesMerged: the FANUC frames, in order
    std::string what;                                     // UnknownCode, NotFollowedCall, PassedThrough: the code or call
    Dialect whatIn = Dialect::Fanuc;                      // UnknownCode, NotFollowedCall: the program it is in
    std::string_view ospMeaning;                          // PassedThrough: the catalogue's words
};

// A reason that needs no facts beyond itself (not followed, a reference return).
MotionFacts ReasonFacts(MotionReason reason);
// Where the tools end on `axes`.
MotionFacts EndsFacts(MotionReason reason, const BlockEnds& fanuc, const BlockEnds& osp, std::span<const int> axes);
// The FANUC tool's lowest height in the block and the OSP rapid below it.
MotionFacts RapidBelowFacts(const motion::Coord& fanucLowest, const motion::Coord& ospRapid);
// The kinds of the two programs' moves in the block.
MotionFacts MovesFacts(const std::vector<motion::MoveKind>& fanuc, const std::vector<motion::MoveKind>& osp);
// A block the motion model of `dialect` did not follow: for `what`, a G code
// it does not know (as written) or a call it does not follow.
MotionFacts NotFollowedFacts(Dialect dialect, std::string_view what, bool unknownCode);
// A FANUC code passed through that means something else on OSP (its row
// in the OSP program).
MotionFacts PassedThroughFacts(const CodeRow& osp);
// The same with where the tools end on `axes` (for the mark on a picture).
MotionFacts PassedThroughFacts(const CodeRow& osp, const BlockEnds& fanuc, const BlockEnds& ospEnds,
                               std::span<const int> axes);
// Two FANUC frames (1 ... 6 for G54 ... G59, 6 + n for G54.1 P n) that the
// conversion writes as one OSP frame, the one selected first first.
MotionFacts FramesMergedFacts(int first, int second);

// The sentence the facts were kept for: "It ends elsewhere. FANUC: X12.000
// in G54; OSP: X10.000 in G15H1."
std::string MotionWhy(const MotionFacts& facts);
// The same, as short as a mark on a picture of the paths can carry: "OSP:
// Z0.000 in G15H1 ← FANUC: Z home", "M98 passed through"; "" for a reason
// that names no place or code.
std::string MotionMarkText(const MotionFacts& facts);

}  // namespace mirelto
