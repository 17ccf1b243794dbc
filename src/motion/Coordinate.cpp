/*
 * Orders two coordinates and writes them as short texts, looking at the base before the number,
 * since millimetres from different bases cannot be compared.
 */
#include "motion/Coordinate.h"

#include <cmath>
#include <cstdio>

namespace mirelto::motion {

namespace {

// A number as short as it reads: "10", "-2.5", "0.001".
std::string ShortNumber(double mm) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", mm);
    std::string out(text);
    // The point stops the stripping, so "10.0000" becomes "10." and then "10", its own zero kept.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    // A tiny negative such as -0.00001 prints as "-0.0000" and strips to "-0".
    return out == "-0" ? "0" : out;
}

}  // namespace

bool AtZHome(const Coord& z) { return SamePlace(z, kReferenceCoord); }

Height CompareHeight(const Coord& z, const Coord& other) {
    if (!z.Known() || !other.Known()) return Height::Undecided;
    if (z.base == other.base) {
        if (std::fabs(z.mm - other.mm) <= kSamePlaceTolerance) return Height::Same;
        return z.mm < other.mm ? Height::Lower : Height::Higher;
    }
    // Nothing lies above Z home; a coordinate of another base is only known
    // not to be there.
    if (AtZHome(other)) return Height::Lower;
    if (AtZHome(z)) return Height::Higher;
    // For example "ref-5" against "w1+10": neither is Z home, so their order stays open.
    return Height::Undecided;
}

std::string Describe(const Coord& c) {
    std::string out;
    switch (c.base.kind) {
        case BaseKind::Unknown: return "?";
        case BaseKind::Reference: out = "ref"; break;
        case BaseKind::Reference2: out = "r" + std::to_string(c.base.index); break;
        case BaseKind::Frame: out = "w" + std::to_string(c.base.index); break;
    }
    const std::string number = ShortNumber(c.mm);
    // A negative number brings its own sign; one that rounds to "0" leaves the base alone, as in
    // "w1".
    if (number != "0") out += (c.mm > 0 ? "+" : "") + number;
    return out;
}

std::string Describe(const Point& p) { return Describe(p[kX]) + " " + Describe(p[kY]) + " " + Describe(p[kZ]); }

}  // namespace mirelto::motion
