// Arcs: the centre from I J K (offsets from the start) or from R (negative
// for more than a half circle), checked against the end point.
#include <cmath>
#include <cstdio>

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

std::string Mm3(double mm) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", mm);
    return text;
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
                Find("an arc by R whose end is its start moves nothing");
                return;
            }
            const double radius = Mm(r->value);
            const double half = chord / 2;
            if (std::fabs(radius) + kArcTolerance < half)
                Find("the arc's radius " + Mm3(std::fabs(radius)) + " mm does not reach its end point (" +
                     Mm3(half) + " mm needed)");
            const double h = std::sqrt(std::max(0.0, radius * radius - half * half));
            // Up to a half circle the centre lies left of the chord for CCW,
            // right for CW; a negative R takes the other side.
            double side = kind == MoveKind::ArcCcw ? 1.0 : -1.0;
            if (radius < 0) side = -side;
            centre[p.first] = a0.Plus(dx / 2 - side * h * dy / chord);
            centre[p.second] = b0.Plus(dy / 2 + side * h * dx / chord);
        }
    } else if (i == nullptr && j == nullptr) {
        Find("an arc without its centre (I, J, K or R) is read as a feed line");
        Straight(MoveKind::Feed, to);
        return;
    } else {
        centre[p.first] = a0.Plus(i ? Mm(i->value) : 0.0);
        centre[p.second] = b0.Plus(j ? Mm(j->value) : 0.0);
        if (OneBase(centre[p.first], to[p.first]) && OneBase(centre[p.second], to[p.second])) {
            const double startRadius = std::hypot(a0.mm - centre[p.first].mm, b0.mm - centre[p.second].mm);
            const double endRadius =
                std::hypot(to[p.first].mm - centre[p.first].mm, to[p.second].mm - centre[p.second].mm);
            if (!(std::fabs(startRadius - endRadius) <= kArcTolerance))
                Find("the arc's radius " + Mm3(startRadius) + " mm does not fit its end point (" +
                     Mm3(endRadius) + " mm from the centre)");
        }
    }
    Straight(kind, to);
    moves_.back().centre = centre;
}

}  // namespace mirelto::motion
