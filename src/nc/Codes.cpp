#include "nc/Codes.h"

#include <cmath>
#include <optional>

namespace mirelto {

namespace {

// A code's value times ten; none with hundredths (G54.15) or out of range.
std::optional<long> Tenths(double value) {
    const double tenths = value * 10.0;
    if (!(std::fabs(tenths) < 1e6) || std::fabs(tenths - std::round(tenths)) > 1e-6) return std::nullopt;
    return std::lround(tenths);
}

}  // namespace

const CodeRow* FindCode(char letter, double value, Dialect dialect) {
    const std::optional<long> key = Tenths(value);
    if (!key) return nullptr;
    for (const CodeRow& row : kCodeCatalogue)
        if (row.letter == letter && Tenths(row.number) == key && ReadsIn(row, dialect)) return &row;
    return nullptr;
}

}  // namespace mirelto
