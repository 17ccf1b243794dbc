// A move as one line of JSON, for scripts and for other interpreters to be
// held against.
//
// Fields: program ("FANUC" or "OSP"), line, kind ("rapid", "feed",
// "arc_cw", "arc_ccw"), from and to as [x, y, z], centre (arcs only), plane
// ("XY", "ZX", "YZ"), frame, units ("mm" or "inch": the units the program
// was written in; the numbers are always mm).
//
// An axis whose base is the origin of the move's frame is a number of mm,
// rounded to 4 decimals.  Any other base is a string that names it: "home"
// (the reference point; for Z, the top of travel), "ref2" (the second
// reference point), "w2" (the origin of frame 2), each followed by the mm
// from it when they are not 0 ("home+10", "w2-5.5"); "unknown" when nothing
// is known.
#pragma once

#include <string>

#include "nc/Codes.h"
#include "motion/Move.h"

namespace mirelto::motion {

// The line, without its line break.
std::string MoveJson(const Move& move, Dialect dialect);

}  // namespace mirelto::motion
