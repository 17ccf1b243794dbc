// Where an axis stands, said without inventing what the program does not say.
//
// A coordinate is a base plus a known number of millimetres.  The base is a
// place the program names but does not measure: the machine's reference
// point (for Z, home: the top of travel), another reference point (G30), the
// origin of a work frame, or nothing known.  Two coordinates are comparable
// only when their bases agree, or one of them is Z home, above which nothing
// lies.
#pragma once

#include <array>
#include <cmath>
#include <string>

namespace mirelto::motion {

enum class BaseKind {
    Reference,   // the machine's reference point; FANUC's machine zero, and for Z the top of travel
    Reference2,  // the reference point numbered `index` (G30 P n, n from 2)
    Frame,       // the origin of work frame `index`: G54..G59 are 1..6, G54.1 P n is 6 + n
    Unknown,     // nothing known: the number means nothing
};

struct Base {
    BaseKind kind = BaseKind::Unknown;
    int index = 0;
    bool operator==(const Base&) const = default;
};

inline constexpr Base kReferenceBase{BaseKind::Reference, 0};
inline constexpr Base kUnknownBase{BaseKind::Unknown, 0};
inline Base FrameBase(int frame) { return {BaseKind::Frame, frame}; }
// The OSP frame the conversion writes a FANUC frame as: G54 ... G59 (1 to 6)
// as G15 H1 ... H6, G54.1 P n (6 + n) as G15 H n.
inline int ConvertedFrame(int fanucFrame) { return fanucFrame <= 6 ? fanucFrame : fanucFrame - 6; }

struct Coord {
    Base base;
    double mm = 0.0;

    bool Known() const { return base.kind != BaseKind::Unknown; }
    // The same base, moved by `delta` mm; an unknown coordinate stays unknown.
    Coord Plus(double delta) const { return {base, Known() ? mm + delta : 0.0}; }
};

inline constexpr Coord kUnknownCoord{kUnknownBase, 0.0};
inline constexpr Coord kReferenceCoord{kReferenceBase, 0.0};  // for Z: Z home

inline constexpr double kSamePlaceTolerance = 1e-6;  // mm

// Same base and the same number (within a micrometre's thousandth); two
// unknown coordinates are never the same place.  Inline: asked several
// times for every move.
inline bool SamePlace(const Coord& a, const Coord& b) {
    return a.Known() && a.base == b.base && std::fabs(a.mm - b.mm) <= kSamePlaceTolerance;
}
// Whether a Z coordinate is Z home.
bool AtZHome(const Coord& z);

// How a Z coordinate lies against another.
enum class Height { Lower, Same, Higher, Undecided };
// Decided when both have one base, or one is Z home; Undecided otherwise.
Height CompareHeight(const Coord& z, const Coord& other);

enum Axis { kX = 0, kY = 1, kZ = 2 };
inline constexpr int kAxisCount = 3;
inline constexpr char kAxisLetters[kAxisCount] = {'X', 'Y', 'Z'};
using Point = std::array<Coord, kAxisCount>;

// Texts for tests and messages: "w1+10" (frame 1's origin plus 10 mm),
// "ref", "ref-5", "r2", "?"; a point is its three coordinates, X Y Z.
std::string Describe(const Coord& c);
std::string Describe(const Point& p);

}  // namespace mirelto::motion
