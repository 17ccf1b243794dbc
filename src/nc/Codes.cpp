#include "nc/Codes.h"

#include <array>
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

// Each row's number times ten, found once: the motion models ask for every
// G and M word of every block.
constexpr auto kRowTenths = [] {
    std::array<long, kCodeCatalogue.size()> tenths{};
    for (std::size_t i = 0; i < kCodeCatalogue.size(); ++i)
        tenths[i] = static_cast<long>(kCodeCatalogue[i].number * 10.0 + 0.5);
    return tenths;
}();
// The catalogue's numbers are whole or have tenths, and none is negative:
// the tenths above are theirs.
static_assert([] {
    for (std::size_t i = 0; i < kCodeCatalogue.size(); ++i)
        if (kCodeCatalogue[i].number < 0 || static_cast<double>(kRowTenths[i]) != kCodeCatalogue[i].number * 10.0)
            return false;
    return true;
}());

// Whether the value is the row's code.  A code the motion models follow is
// compared in tenths, as the models read values (G0.0 is G0); one they do
// not (G33, G92 in the OSP program) only as its very number, as the
// conversion compares codes.
bool IsCodeOf(const CodeRow& row, long rowTenths, double value, const std::optional<long>& tenths) {
    if (row.action == MotionAction::Unknown) return row.number == value;
    return tenths && rowTenths == *tenths;
}

}  // namespace

const CodeRow* FindCode(char letter, double value, Dialect dialect) {
    const std::optional<long> tenths = Tenths(value);
    for (std::size_t i = 0; i < kCodeCatalogue.size(); ++i) {
        const CodeRow& row = kCodeCatalogue[i];
        if (row.letter == letter && ReadsIn(row, dialect) && IsCodeOf(row, kRowTenths[i], value, tenths)) return &row;
    }
    return nullptr;
}

}  // namespace mirelto
