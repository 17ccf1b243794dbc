#include "motion/MoveJson.h"

#include <cmath>
#include <cstdio>

#include "util/JsonText.h"

namespace mirelto::motion {

namespace {

constexpr double kDecimalsScale = 1e4;  // 4 decimals: a tenth of a micrometre

double Rounded(double mm) {
    const double value = std::round(mm * kDecimalsScale) / kDecimalsScale;
    return value == 0.0 ? 0.0 : value;  // never "-0.0"
}

// "10", "-2.5": the mm after a base's name.
std::string Offset(double mm) {
    const double value = Rounded(mm);
    if (value == 0.0) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%+.4f", value);
    std::string out(text);
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out;
}

std::string BaseName(const Base& base) {
    switch (base.kind) {
        case BaseKind::Reference: return "home";
        case BaseKind::Reference2: return "ref" + std::to_string(base.index);
        case BaseKind::Frame: return "w" + std::to_string(base.index);
        case BaseKind::Unknown: break;
    }
    return "unknown";
}

// A whole number is written without a point: 10, not 10.0.
nlohmann::ordered_json Number(double mm) {
    const double value = Rounded(mm);
    constexpr double kWholeLimit = 1e15;
    if (std::fabs(value) < kWholeLimit && value == std::trunc(value)) return static_cast<long long>(value);
    return value;
}

nlohmann::ordered_json Axis(const Coord& c, int frame) {
    if (c.base == FrameBase(frame)) return Number(c.mm);
    if (!c.Known()) return "unknown";
    return BaseName(c.base) + Offset(c.mm);
}

nlohmann::ordered_json PointJson(const Point& p, int frame) {
    return nlohmann::ordered_json::array({Axis(p[kX], frame), Axis(p[kY], frame), Axis(p[kZ], frame)});
}

const char* KindName(MoveKind kind) {
    switch (kind) {
        case MoveKind::Rapid: return "rapid";
        case MoveKind::Feed: return "feed";
        case MoveKind::ArcCw: return "arc_cw";
        case MoveKind::ArcCcw: return "arc_ccw";
    }
    return "rapid";
}

const char* PlaneName(Plane plane) {
    switch (plane) {
        case Plane::XY: return "XY";
        case Plane::ZX: return "ZX";
        case Plane::YZ: return "YZ";
    }
    return "XY";
}

}  // namespace

std::string MoveJson(const Move& move, Dialect dialect) {
    const bool arc = move.kind == MoveKind::ArcCw || move.kind == MoveKind::ArcCcw;
    nlohmann::ordered_json line{{"program", dialect == Dialect::Fanuc ? "FANUC" : "OSP"},
                                {"line", move.line},
                                {"kind", KindName(move.kind)},
                                {"from", PointJson(move.from, move.frame)},
                                {"to", PointJson(move.to, move.frame)}};
    if (arc) line["centre"] = PointJson(move.centre, move.frame);
    line["plane"] = PlaneName(move.plane);
    line["frame"] = move.frame;
    line["units"] = move.units == Units::Inch ? "inch" : "mm";
    return JsonText(line);
}

}  // namespace mirelto::motion
