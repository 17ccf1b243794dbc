// Arcs: the centre from I J K (offsets from the start) or from R (negative
// for more than a half circle), checked against the end point.
#include <charconv>
#include <cmath>
#include <string>

#include "motion/FindingTexts.h"
#include "motion/MotionModel.h"

namespace mirelto::motion {

namespace {

// How far the start's and the end's distances from the centre may differ.
constexpr double kArcTolerance = 0.01;  // mm

// The plane's two arc axes, in the order that makes CW and CCW read as seen
// from the third axis's plus side, and the third.
struct PlaneAxes {
    int first, second, third;
};

PlaneAxes AxesOf(Plane plane) {
    switch (plane) {
        case Plane::ZX: return {kZ, kX, kY};
        case Plane::YZ: return {kY, kZ, kX};
        case Plane::XY: break;
    }
    return {kX, kY, kZ};
}

constexpr char kOffsetLetters[kAxisCount] = {'I', 'J', 'K'};

bool OneBase(const Coord& a, const Coord& b) { return a.Known() && b.Known() && a.base == b.base; }

// A length in mm to the micrometre, as "%.3f" writes it (to_chars rounds
// the same way, without printf's machinery: arcs that do not fit can come
// on every line).
void AppendMm(std::string& out, double mm) {
    char text[400];  // the widest double in fixed notation fits
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, mm, std::chars_format::fixed, 3);
    out.append(text, end.ptr);
}

// A sentence of three parts around two lengths in mm.
std::string Sentence(const std::string_view (&parts)[3], double first, double second) {
    std::string out;
    out.reserve(parts[0].size() + parts[1].size() + parts[2].size() + 32);
    out += parts[0];
    AppendMm(out, first);
    out += parts[1];
    AppendMm(out, second);
    out += parts[2];
    return out;
}

}  // namespace

void MotionModel::Arc(MoveKind kind, const Point& to) {
    const PlaneAxes p = AxesOf(plane_);
    const Coord& a0 = position_[p.first];
    const Coord& b0 = position_[p.second];
    const Word* r = block_.Last('R');
    const Word* i = block_.Last(kOffsetLetters[p.first]);
    const Word* j = block_.Last(kOffsetLetters[p.second]);
    Point centre = position_;
    if (r != nullptr) {  // R wins over I J K, as on the control
        if (!OneBase(a0, to[p.first]) || !OneBase(b0, to[p.second])) {
            centre[p.first] = centre[p.second] = kUnknownCoord;
        } else {
            const double dx = to[p.first].mm - a0.mm;
            const double dy = to[p.second].mm - b0.mm;
            const double chord = std::hypot(dx, dy);
            if (chord <= kArcTolerance) {
                Find(std::string(texts::kArcWithoutEnd));
                return;
            }
            const double radius = Mm(r->value);
            const double half = chord / 2;
            if (WritesFindings() && std::fabs(radius) + kArcTolerance < half)
                Find(Sentence(texts::kRadiusTooShort, std::fabs(radius), half));
            const double h = std::sqrt(std::max(0.0, radius * radius - half * half));
            // Up to a half circle the centre lies left of the chord for CCW,
            // right for CW; a negative R takes the other side.
            double side = kind == MoveKind::ArcCcw ? 1.0 : -1.0;
            if (radius < 0) side = -side;
            centre[p.first] = a0.Plus(dx / 2 - side * h * dy / chord);
            centre[p.second] = b0.Plus(dy / 2 + side * h * dx / chord);
        }
    } else if (i == nullptr && j == nullptr) {
        Find(std::string(texts::kArcWithoutCentre));
        Straight(MoveKind::Feed, to);
        return;
    } else {
        centre[p.first] = a0.Plus(i ? Mm(i->value) : 0.0);
        centre[p.second] = b0.Plus(j ? Mm(j->value) : 0.0);
        if (WritesFindings() && OneBase(centre[p.first], to[p.first]) && OneBase(centre[p.second], to[p.second])) {
            const double startRadius = std::hypot(a0.mm - centre[p.first].mm, b0.mm - centre[p.second].mm);
            const double endRadius =
                std::hypot(to[p.first].mm - centre[p.first].mm, to[p.second].mm - centre[p.second].mm);
            if (!(std::fabs(startRadius - endRadius) <= kArcTolerance))
                Find(Sentence(texts::kRadiusDoesNotFit, startRadius, endRadius));
        }
    }
    Straight(kind, to);
    if (!movesDropped_) moves_.back().centre = centre;
}

}  // namespace mirelto::motion
