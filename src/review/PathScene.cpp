#include "review/PathScene.h"

#include <algorithm>
#include <cmath>

#include "review/ArcTurn.h"
#include "review/PlotTrace.h"

namespace mirelto {

namespace {

using motion::BaseKind;
using motion::Coord;
using motion::Point;

bool Drawable(const Coord& c) { return c.base.kind == BaseKind::Frame || c.base.kind == BaseKind::Reference; }

bool SamePoint(const Point& a, const Point& b) {
    return motion::SamePlace(a[0], b[0]) && motion::SamePlace(a[1], b[1]) && motion::SamePlace(a[2], b[2]);
}

std::uint32_t KindLook(motion::MoveKind kind) { return static_cast<std::uint32_t>(kind); }

std::uint32_t VerdictLook(MotionVerdict verdict) {
    return static_cast<std::uint32_t>(verdict) << path_look::kVerdictShift;
}

// The turn of one chord of an arc of `radius` that leaves the arc by at most
// the chord tolerance.
double ChordTurn(double radius) {
    if (radius <= PathScene::kChordTolerance) return PathScene::kMaxArcTurn;
    const double turn = 2 * std::acos(1 - PathScene::kChordTolerance / radius);
    return std::clamp(turn, PathScene::kMinArcTurn, PathScene::kMaxArcTurn);
}

}  // namespace

void PathBox::Take(float x, float y, float z) {
    const float p[3] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = empty ? p[axis] : std::min(low[axis], p[axis]);
        high[axis] = empty ? p[axis] : std::max(high[axis], p[axis]);
    }
    empty = false;
}

void PathBox::Take(const PathBox& other) {
    if (other.empty) return;
    Take(other.low[0], other.low[1], other.low[2]);
    Take(other.high[0], other.high[1], other.high[2]);
}

void PathScene::Moved(motion::Dialect dialect, const motion::Move& move) {
    Path& path = paths_[Index(dialect)];
    frames_.insert(move.frame);
    if (!path.last || !SamePoint(*path.last, move.from)) AddVertex(path, move.from, path_look::kJump);
    const bool arc = move.kind == motion::MoveKind::ArcCw || move.kind == motion::MoveKind::ArcCcw;
    if (arc) AddArc(path, move, KindLook(move.kind));
    else AddVertex(path, move.to, KindLook(move.kind));
    path.last = move.to;
}

void PathScene::Judged(long line, MotionVerdict verdict) {
    blockLines_.push_back(line);
    for (Path& path : paths_) {
        for (std::size_t v = path.blockFirst; v < path.vertices.size(); ++v)
            path.vertices[v].look = (path.vertices[v].look & ~path_look::kVerdictMask) | VerdictLook(verdict);
        path.blockFirsts.push_back(path.blockFirst);
        path.blockFirst = static_cast<std::uint32_t>(path.vertices.size());
    }
}

void PathScene::Restarted() { *this = PathScene(); }

void PathScene::AddVertex(Path& path, const Point& to, std::uint32_t look) {
    if (!Drawable(to[motion::kX]) || !Drawable(to[motion::kY]) || !Drawable(to[motion::kZ])) {
        path.broken = true;  // the next point that can be drawn starts afresh
        return;
    }
    if (path.broken || path.vertices.empty()) look |= path_look::kJump;
    path.broken = false;
    PathVertex vertex{static_cast<float>(to[motion::kX].mm), static_cast<float>(to[motion::kY].mm),
                      static_cast<float>(to[motion::kZ].mm), look};
    if (to[motion::kZ].base.kind == BaseKind::Reference) {
        vertex.look |= path_look::kZHome;
    } else {
        highestZ_ = anyFrameZ_ ? std::max(highestZ_, vertex.z) : vertex.z;
        anyFrameZ_ = true;
    }
    path.vertices.push_back(vertex);
}

// Chords along the arc; straight to its end when its centre or ends cannot
// be drawn in one frame.
void PathScene::AddArc(Path& path, const motion::Move& move, std::uint32_t look) {
    const auto [first, second, third] = PlaneAxes(move.plane);
    auto inFrame = [](const Coord& c) { return c.base.kind == BaseKind::Frame; };
    const bool drawable = inFrame(move.from[first]) && inFrame(move.from[second]) && inFrame(move.to[first]) &&
                          inFrame(move.to[second]) && Drawable(move.centre[first]) &&
                          Drawable(move.centre[second]) && Drawable(move.from[third]) && Drawable(move.to[third]);
    if (!drawable) return AddVertex(path, move.to, look);
    const double c1 = move.centre[first].mm, c2 = move.centre[second].mm;
    const double a1 = move.from[first].mm - c1, a2 = move.from[second].mm - c2;
    const double b1 = move.to[first].mm - c1, b2 = move.to[second].mm - c2;
    const double startAngle = std::atan2(a2, a1);
    const double sweep = Sweep(startAngle, std::atan2(b2, b1), move.kind == motion::MoveKind::ArcCw);
    const double startRadius = std::hypot(a1, a2), endRadius = std::hypot(b1, b2);
    const int steps =
        std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / ChordTurn(std::max(startRadius, endRadius)))));
    for (int step = 1; step < steps; ++step) {
        const double share = static_cast<double>(step) / steps;
        const double angle = startAngle + sweep * share;
        const double radius = startRadius + (endRadius - startRadius) * share;
        Point along = move.from;
        along[first] = move.from[first].Plus(c1 + radius * std::cos(angle) - move.from[first].mm);
        along[second] = move.from[second].Plus(c2 + radius * std::sin(angle) - move.from[second].mm);
        along[third] = move.from[third].Plus((move.to[third].mm - move.from[third].mm) * share);
        AddVertex(path, along, look);
    }
    AddVertex(path, move.to, look);
}

void PathScene::Finish() {
    zHome_ = (anyFrameZ_ ? highestZ_ : 0.0) + kZHomeAbove;
    bounds_ = PathBox();
    for (Path& path : paths_) {
        for (PathVertex& vertex : path.vertices) {
            if ((vertex.look & path_look::kZHome) != 0) vertex.z = static_cast<float>(zHome_ + vertex.z);
            bounds_.Take(vertex.x, vertex.y, vertex.z);
        }
    }
    double span = 1.0;
    if (!bounds_.empty)
        for (int axis = 0; axis < 3; ++axis) span = std::max(span, double(bounds_.high[axis] - bounds_.low[axis]));
    for (Path& path : paths_) {
        double cell = span / 4000;
        path.reduced = ThinPath(path.vertices, cell);
        while (path.reduced.size() > kMaxReducedVertices && cell < span) {
            cell *= 2;
            path.reduced = ThinPath(path.vertices, cell);
        }
    }
}

std::optional<std::size_t> PathScene::BlockOfLine(long line) const {
    const auto at = std::lower_bound(blockLines_.begin(), blockLines_.end(), line);
    if (at == blockLines_.end() || *at != line) return std::nullopt;
    return static_cast<std::size_t>(at - blockLines_.begin());
}

VertexRange PathScene::BlockVertices(const Path& path, std::size_t block) const {
    const std::uint32_t end = block + 1 < path.blockFirsts.size() ? path.blockFirsts[block + 1]
                                                                   : static_cast<std::uint32_t>(path.vertices.size());
    return {path.blockFirsts[block], end};
}

VertexRange PathScene::LineVertices(motion::Dialect dialect, long line) const {
    const std::optional<std::size_t> block = BlockOfLine(line);
    if (!block) return {};
    return BlockVertices(paths_[Index(dialect)], *block);
}

long PathScene::LineOfVertex(motion::Dialect dialect, std::uint32_t vertex) const {
    const std::vector<std::uint32_t>& firsts = paths_[Index(dialect)].blockFirsts;
    // The last block that starts at or before the vertex and holds it.
    const auto after = std::upper_bound(firsts.begin(), firsts.end(), vertex);
    if (after == firsts.begin()) return 0;
    return blockLines_[static_cast<std::size_t>(after - firsts.begin() - 1)];
}

std::uint32_t PathScene::VerticesUpTo(motion::Dialect dialect, long line) const {
    const Path& path = paths_[Index(dialect)];
    const auto after = std::upper_bound(blockLines_.begin(), blockLines_.end(), line);
    const auto block = static_cast<std::size_t>(after - blockLines_.begin());
    return block < path.blockFirsts.size() ? path.blockFirsts[block] : static_cast<std::uint32_t>(path.vertices.size());
}

PathBox PathScene::LineBox(long line) const {
    PathBox box;
    const std::optional<std::size_t> block = BlockOfLine(line);
    if (!block) return box;
    for (const Path& path : paths_) {
        const VertexRange range = BlockVertices(path, *block);
        if (range.Empty()) continue;
        const std::uint32_t from = range.first > 0 && !path.vertices[range.first].Jump() ? range.first - 1 : range.first;
        for (std::uint32_t v = from; v < range.end; ++v)
            box.Take(path.vertices[v].x, path.vertices[v].y, path.vertices[v].z);
    }
    return box;
}

std::vector<PathVertex> ThinPath(const std::vector<PathVertex>& path, double cell) {
    std::vector<PathVertex> kept;
    auto near = [cell](const PathVertex& a, const PathVertex& b) {
        return std::fabs(a.x - b.x) < cell && std::fabs(a.y - b.y) < cell && std::fabs(a.z - b.z) < cell;
    };
    for (std::size_t v = 0; v < path.size(); ++v) {
        const PathVertex& vertex = path[v];
        const bool last = v + 1 == path.size();
        if (!kept.empty() && !last && !vertex.Jump() && near(kept.back(), vertex))
            continue;
        kept.push_back(vertex);
    }
    return kept;
}

}  // namespace mirelto
