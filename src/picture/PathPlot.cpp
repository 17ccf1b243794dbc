#include "picture/PathPlot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "picture/ArcTurn.h"

namespace mirelto {

namespace {

using motion::BaseKind;
using motion::Coord;
using motion::Point;

constexpr double kArcStep = std::numbers::pi / 12;  // the largest turn of one stretch of a flattened arc
constexpr int kMaxArcSteps = 24;

size_t IndexOf(Dialect dialect) { return dialect == Dialect::Fanuc ? 0 : 1; }

// Only unsafe and different blocks are marked.
std::optional<size_t> MarkIndex(MotionVerdict verdict) {
    if (verdict == MotionVerdict::Unsafe) return 0;
    if (verdict == MotionVerdict::Different) return 1;
    return std::nullopt;
}

bool Drawable(const Coord& c) { return c.base.kind == BaseKind::Frame || c.base.kind == BaseKind::Reference; }

// The point in the picture's millimetres, when every axis has a place that
// can be drawn.
std::optional<PlotPoint> ToPlot(const Point& p) {
    if (!Drawable(p[motion::kX]) || !Drawable(p[motion::kY]) || !Drawable(p[motion::kZ])) return std::nullopt;
    PlotPoint point;
    point.x = static_cast<float>(p[motion::kX].mm);
    point.y = static_cast<float>(p[motion::kY].mm);
    point.z = static_cast<float>(p[motion::kZ].mm);
    if (p[motion::kZ].base.kind == BaseKind::Reference) point.flags = PlotPoint::kZHome;
    return point;
}

bool SamePoint(const Point& a, const Point& b) {
    return motion::SamePlace(a[0], b[0]) && motion::SamePlace(a[1], b[1]) && motion::SamePlace(a[2], b[2]);
}

}  // namespace

PathPlot::PathPlot(std::string title) : title_(std::move(title)) {}

const PlotTrace& PathPlot::Trace(Dialect dialect) const { return traces_[IndexOf(dialect)]; }

const std::vector<PathPlot::Mark>& PathPlot::Marks(MotionVerdict verdict) const {
    static const std::vector<Mark> kNone;
    const std::optional<size_t> index = MarkIndex(verdict);
    return index ? marks_[*index] : kNone;
}

long PathPlot::Judgements(MotionVerdict verdict) const {
    const std::optional<size_t> index = MarkIndex(verdict);
    return index ? judged_[*index] : 0;
}

void PathPlot::Moved(Dialect dialect, const motion::Move& move) {
    const size_t d = IndexOf(dialect);
    if (!last_[d] || !SamePoint(*last_[d], move.from)) AddPoint(dialect, move.from, PlotPoint::kStroke);
    if (move.kind == motion::MoveKind::ArcCw || move.kind == motion::MoveKind::ArcCcw) AddArc(dialect, move);
    else AddPoint(dialect, move.to, move.kind == motion::MoveKind::Rapid ? PlotPoint::kRapid : 0);
    last_[d] = move.to;
    blockEnd_[d] = move.to;
}

void PathPlot::Judged(long line, MotionVerdict verdict) {
    AddMark(verdict, line);
    blockEnd_[0].reset();
    blockEnd_[1].reset();
}

void PathPlot::Restarted() {
    grid_ = PlotGrid();
    for (PlotTrace& trace : traces_) trace.Clear();
    for (std::vector<Mark>& marks : marks_) marks.clear();
    last_ = {};
    judged_ = {};
    blockEnd_[0].reset();
    blockEnd_[1].reset();
}

void PathPlot::AddPoint(Dialect dialect, const Point& to, std::uint8_t flags) {
    PlotTrace& trace = traces_[IndexOf(dialect)];
    std::optional<PlotPoint> point = ToPlot(to);
    if (!point) {
        broken_[IndexOf(dialect)] = true;  // the next point that can be drawn starts a stroke
        return;
    }
    if (broken_[IndexOf(dialect)] || trace.Points().empty()) flags |= PlotPoint::kStroke;
    broken_[IndexOf(dialect)] = false;
    point->flags |= flags;
    grid_.Take(*point);
    if (grid_.Coarsest() && trace.Points().size() >= kMaxPoints) return;  // the picture is full
    trace.Add(*point, grid_.Cell(), grid_.ZHome());
    CoarsenIfFull();
}

// A few straight stretches along the arc; straight to its end when its
// centre or ends cannot be drawn.
void PathPlot::AddArc(Dialect dialect, const motion::Move& move) {
    const std::optional<PlotPoint> from = ToPlot(move.from);
    const std::optional<PlotPoint> to = ToPlot(move.to);
    const auto [first, second, third] = PlaneAxes(move.plane);
    const bool drawable = from && to && !from->Has(PlotPoint::kZHome) && !to->Has(PlotPoint::kZHome) &&
                          Drawable(move.centre[first]) && Drawable(move.centre[second]);
    if (!drawable) return AddPoint(dialect, move.to, 0);
    const double c1 = move.centre[first].mm, c2 = move.centre[second].mm;
    const double a1 = move.from[first].mm - c1, a2 = move.from[second].mm - c2;
    const double b1 = move.to[first].mm - c1, b2 = move.to[second].mm - c2;
    const double startAngle = std::atan2(a2, a1);
    const double sweep = Sweep(startAngle, std::atan2(b2, b1), move.kind == motion::MoveKind::ArcCw);
    const double startRadius = std::hypot(a1, a2), endRadius = std::hypot(b1, b2);
    const int steps = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / kArcStep)), 1, kMaxArcSteps);
    for (int step = 1; step < steps; ++step) {
        const double share = static_cast<double>(step) / steps;
        const double angle = startAngle + sweep * share;
        const double radius = startRadius + (endRadius - startRadius) * share;
        Point along = move.from;
        along[first] = move.from[first].Plus(c1 + radius * std::cos(angle) - move.from[first].mm);
        along[second] = move.from[second].Plus(c2 + radius * std::sin(angle) - move.from[second].mm);
        along[third] = move.from[third].Plus((move.to[third].mm - move.from[third].mm) * share);
        AddPoint(dialect, along, 0);
    }
    AddPoint(dialect, move.to, 0);
}

void PathPlot::AddMark(MotionVerdict verdict, long line) {
    const std::optional<size_t> index = MarkIndex(verdict);
    if (!index) return;
    ++judged_[*index];
    const std::optional<Point>& end = blockEnd_[1] ? blockEnd_[1] : blockEnd_[0] ? blockEnd_[0] : last_[1];
    const std::optional<PlotPoint> at = end ? ToPlot(*end) : std::nullopt;
    std::vector<Mark>& marks = marks_[*index];
    if (!at || marks.size() >= kMaxMarks) return;
    if (!marks.empty() && WithinCell(marks.back().at, *at, grid_.Cell(), grid_.ZHome())) return;
    marks.push_back({*at, line});
}

void PathPlot::CoarsenIfFull() {
    auto full = [&] { return traces_[0].Points().size() > kMaxPoints || traces_[1].Points().size() > kMaxPoints; };
    while (full() && !grid_.Coarsest()) {
        grid_.Coarsen();
        for (PlotTrace& trace : traces_) trace.Thin(grid_.Cell(), grid_.ZHome());
    }
}

}  // namespace mirelto
