#include "review/ReviewEntry.h"

#include "review/ReviewChecks.h"

namespace mirelto {

std::string_view ReviewEntry::CheckId() const { return ReviewChecks().at(check).id; }

}  // namespace mirelto
