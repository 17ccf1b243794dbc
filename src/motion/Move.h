// What the model hands out: the moves of one block, and what it found.
#pragma once

#include <string>

#include "motion/Coordinate.h"

namespace mirelto::motion {

enum class MoveKind { Rapid, Feed, ArcCw, ArcCcw };

// The active plane by its G code; its first two axes carry the arc, the
// third is the helix's.
enum class Plane { XY = 17, ZX = 18, YZ = 19 };
// The axis normal to the plane: a canned cycle's holes go along it.
constexpr Axis NormalAxis(Plane plane) { return plane == Plane::ZX ? kY : plane == Plane::YZ ? kX : kZ; }

// The units the program was written in; a move's numbers are always mm.
enum class Units { Inch = 20, Millimetre = 21 };
inline constexpr double kMmPerInch = 25.4;

struct Move {
    MoveKind kind = MoveKind::Rapid;
    Point from;
    Point to;          // an arc whose end is its start is a full circle
    Point centre;      // arcs only; its third axis is the start's
    Plane plane = Plane::XY;
    int frame = 1;     // the work frame in force (1..6 for G54..G59, 6 + n for G54.1 P n)
    Units units = Units::Millimetre;
    int lengthComp = 49;  // the tool-length code in force (43, 44, 49): noted, the path is not offset
    int cutterComp = 40;  // the cutter-compensation code in force (40, 41, 42): likewise
    long line = 0;
};

// Something the model could not follow or found wrong, with its line.
struct Finding {
    long line = 0;
    std::string text;
};

// "rapid w1+10 w1 ref", "cw ... @ centre": for tests and messages.
std::string Describe(const Move& move);

}  // namespace mirelto::motion
