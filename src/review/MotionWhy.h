// Why the motion check judged a block as it did.  A long program may hold a
// few hundred thousand blocks to explain, and a machinist reads a handful:
// each keeps only the facts its sentence rests on, packed in a few bytes as
// the block is judged, and the sentence is made from them when it is shown.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "motion/Coordinate.h"
#include "motion/Move.h"

namespace mirelto {

// Where one program's tool starts and ends a block.
struct BlockEnds {
    motion::Point start, end;
};

// Which sentence explains a verdict.
enum class MotionReason : unsigned char {
    EndsLower,        // unsafe: the OSP tool ends the block lower
    RapidBelow,       // unsafe: an OSP rapid below every FANUC height
    NotKnown,         // not followed
    ReferenceReturn,  // intended: both at Z home
    LevelRounding,    // intended: the cycle's return level rounded
    MovesOtherwise,   // different: the same end, other moves
    EndsElsewhere,    // different
};

// The facts of a reason that needs none beyond itself (not followed, a
// reference return), appended to `facts`.
void PutReason(std::string& facts, MotionReason reason);
// The facts of a sentence about where the tools end on `axes`.
void PutEnds(std::string& facts, MotionReason reason, const BlockEnds& fanuc, const BlockEnds& osp,
             std::span<const int> axes);
// The FANUC tool's lowest height in the block and the OSP rapid below it.
void PutRapidBelow(std::string& facts, const motion::Coord& fanucLowest, const motion::Coord& ospRapid);
// The kinds of the two programs' moves in the block.
void PutMoves(std::string& facts, const std::vector<motion::MoveKind>& fanuc,
              const std::vector<motion::MoveKind>& osp);

// The sentence the facts were kept for: "It ends elsewhere. FANUC: X12.000
// in G54; OSP: X10.000 in G15H1."
std::string MotionWhy(std::string_view facts);

}  // namespace mirelto
