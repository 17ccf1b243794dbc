// What a motion check names on standard error, one place a line, as
// compilers name one, for a script or a person to read without a report:
//
//   P.NC:12: unsafe: M98 passed through: on an OSP control M98 is not ...
//   P.NC: and 40 more unsafe blocks
//   L.NC:8: this looks like a turning program: the conversion and ...
#pragma once

#include <string>
#include <string_view>

#include "compare/MotionCheck.h"

namespace mirelto {

// The first `most` unsafe blocks the check kept, in line order, each named
// as `name`:LINE, then how many more there were, then the line from which
// the program reads as a lathe's; "" when there is none of these.
std::string MotionListing(const MotionCheck& check, std::string_view name, long most = kListedUnsafe);

}  // namespace mirelto
