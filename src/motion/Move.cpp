#include "motion/Move.h"

namespace mirelto::motion {

namespace {

const char* KindText(MoveKind kind) {
    switch (kind) {
        case MoveKind::Rapid: return "rapid";
        case MoveKind::Feed: return "feed";
        case MoveKind::ArcCw: return "cw";
        case MoveKind::ArcCcw: return "ccw";
    }
    return "?";
}

}  // namespace

std::string Describe(const Move& move) {
    std::string out = KindText(move.kind);
    out += ' ';
    out += Describe(move.to);
    if (move.kind == MoveKind::ArcCw || move.kind == MoveKind::ArcCcw) out += " @ " + Describe(move.centre);
    return out;
}

}  // namespace mirelto::motion
