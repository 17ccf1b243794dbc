#include "motion/MotionCodes.h"

#include <cmath>

namespace mirelto::motion {

std::span<const CodeRow> CodeTable(Dialect dialect) {
    if (dialect == Dialect::Osp) return kOspCodeTable;
    return kFanucCodeTable;
}

const CodeRow* FindCode(Dialect dialect, char letter, double value) {
    const double tenths = value * 10.0;
    // A code with hundredths (G54.15) or out of range is no row's.
    if (!(std::fabs(tenths) < 1e6) || std::fabs(tenths - std::round(tenths)) > 1e-6) return nullptr;
    const int key = static_cast<int>(std::lround(tenths));
    for (const CodeRow& row : CodeTable(dialect))
        if (row.letter == letter && row.tenths == key) return &row;
    return nullptr;
}

}  // namespace mirelto::motion
