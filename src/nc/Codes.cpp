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
// G and M word of every block.  The catalogue's numbers are whole or have
// tenths, and none is negative.
constexpr auto kRowTenths = [] {
    std::array<long, kCodeCatalogue.size()> tenths{};
    for (std::size_t i = 0; i < kCodeCatalogue.size(); ++i)
        tenths[i] = static_cast<long>(kCodeCatalogue[i].number * 10.0 + 0.5);
    return tenths;
}();

}  // namespace

const CodeRow* FindCode(char letter, double value, Dialect dialect) {
    const std::optional<long> key = Tenths(value);
    if (!key) return nullptr;
    for (std::size_t i = 0; i < kCodeCatalogue.size(); ++i) {
        const CodeRow& row = kCodeCatalogue[i];
        if (kRowTenths[i] == *key && row.letter == letter && ReadsIn(row, dialect)) return &row;
    }
    return nullptr;
}

}  // namespace mirelto
