#include "compare/MotionListing.h"

#include "motion/FindingTexts.h"

namespace mirelto {

std::string MotionListing(const MotionCheck& check, std::string_view name, long most) {
    std::string listing;
    long listed = 0;
    for (const MotionFinding& finding : check.FindingsInLineOrder()) {
        if (finding.verdict != MotionVerdict::Unsafe) continue;
        if (listed == most) break;
        ++listed;
        listing.append(name).append(":").append(std::to_string(finding.line)).append(": unsafe: ");
        listing.append(finding.Why()).append("\n");
    }
    const long more = check.Count(MotionVerdict::Unsafe) - listed;
    if (more > 0)
        listing.append(name).append(": and ").append(std::to_string(more)).append(more == 1 ? " more unsafe block\n" : " more unsafe blocks\n");
    if (check.TurningFrom() != 0)
        listing.append(name).append(":").append(std::to_string(check.TurningFrom())).append(": ")
            .append(motion::texts::kTurningProgram).append("\n");
    return listing;
}

}  // namespace mirelto
