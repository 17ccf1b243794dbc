// The unsafe blocks of a motion check as a script or a person reads them on
// standard error, one a line, as compilers name a place:
//
//   P.NC:12: unsafe: M98 passed through: on an OSP control M98 is not ...
//   P.NC: and 40 more unsafe blocks
#pragma once

#include <string>
#include <string_view>

#include "compare/MotionCheck.h"

namespace mirelto {

// The first `most` unsafe blocks the check kept, in line order, each named
// as `name`:LINE, then how many more there were; "" when there were none.
std::string UnsafeListing(const MotionCheck& check, std::string_view name, long most = kListedUnsafe);

}  // namespace mirelto
