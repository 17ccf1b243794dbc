#include "motion/MotionCodes.h"

#include <cmath>

namespace mirelto::motion {

namespace {

bool ReadsIn(const CodeRow& row, Dialect dialect) {
    return row.reads == Reads::Both || (row.reads == Reads::Osp) == (dialect == Dialect::Osp);
}

}  // namespace

const CodeRow* FindCode(Dialect dialect, char letter, double value) {
    const double tenths = value * 10.0;
    // A code with hundredths (G54.15) or out of range is no row's.
    if (!(std::fabs(tenths) < 1e6) || std::fabs(tenths - std::round(tenths)) > 1e-6) return nullptr;
    const int key = static_cast<int>(std::lround(tenths));
    for (const CodeRow& row : kMotionCodeTable)
        if (row.letter == letter && row.tenths == key && ReadsIn(row, dialect)) return &row;
    return nullptr;
}

}  // namespace mirelto::motion
