// An arc's plane and turn, as the pictures of the paths flatten it.
#pragma once

#include <array>
#include <cmath>
#include <numbers>

#include "motion/Move.h"

namespace mirelto {

// The plane's two arc axes, turning counter-clockwise as seen from the
// third axis's plus side, and the third.
inline std::array<int, 3> PlaneAxes(motion::Plane plane) {
    switch (plane) {
        case motion::Plane::ZX: return {motion::kZ, motion::kX, motion::kY};
        case motion::Plane::YZ: return {motion::kY, motion::kZ, motion::kX};
        case motion::Plane::XY: break;
    }
    return {motion::kX, motion::kY, motion::kZ};
}

// The arc's turn, counter-clockwise positive; a full circle when it ends
// where it starts.
inline double Sweep(double startAngle, double endAngle, bool clockwise) {
    double turn = endAngle - startAngle;
    if (clockwise) turn = -turn;
    turn = std::fmod(turn, 2 * std::numbers::pi);
    if (turn <= 1e-9) turn += 2 * std::numbers::pi;
    return clockwise ? -turn : turn;
}

}  // namespace mirelto
