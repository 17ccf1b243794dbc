#include "picture/PathScene.h"

#include <algorithm>
#include <cmath>

#include "picture/ArcTurn.h"
#include "picture/PlotTrace.h"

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

std::uint32_t PlaneLook(motion::Plane plane) {
    switch (plane) {
        case motion::Plane::ZX: return 1u << path_look::kPlaneShift;
        case motion::Plane::YZ: return 2u << path_look::kPlaneShift;
        case motion::Plane::XY: break;
    }
    return 0;
}

motion::Plane PlaneOf(std::uint32_t look) {
    switch ((look & path_look::kPlaneMask) >> path_look::kPlaneShift) {
        case 1: return motion::Plane::ZX;
        case 2: return motion::Plane::YZ;
        default: return motion::Plane::XY;
    }
}

// The arc samples LineBox takes of an arc.
constexpr int kBoxSamples = 16;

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

void PathExtents::Take(int axis, float mm) {
    const auto a = static_cast<std::size_t>(axis);
    low[a] = any[a] ? std::min(low[a], mm) : mm;
    high[a] = any[a] ? std::max(high[a], mm) : mm;
    any[a] = true;
}

void PathScene::Moved(Dialect dialect, const motion::Move& move) {
    Path& path = paths_[Index(dialect)];
    if (dialect == Dialect::Fanuc) inches_ = move.units == motion::Units::Inch;
    if (frames_.empty() || move.frame != lastFrame_) frames_.insert(move.frame);
    lastFrame_ = move.frame;
    if (!path.last || !SamePoint(*path.last, move.from)) AddVertex(path, move.from, path_look::kJump);
    const bool arc = move.kind == motion::MoveKind::ArcCw || move.kind == motion::MoveKind::ArcCcw;
    if (arc) AddArc(path, move, KindLook(move.kind));
    else AddVertex(path, move.to, KindLook(move.kind));
    path.last = move.to;
}

// The verdict is the OSP program's: its moves take the colour, the FANUC
// program's (what the machine should do) stay plain.
void PathScene::Judged(long line, MotionVerdict verdict) {
    blockLines_.push_back(line);
    const Path& ospPath = paths_[Index(Dialect::Osp)];
    if (verdict == MotionVerdict::Unsafe && ospPath.vertices.size() > ospPath.blockFirst &&
        unsafeRanges_.size() < kMostUnsafeRanges) {
        const auto end = static_cast<std::uint32_t>(ospPath.vertices.size());
        unsafeRanges_.push_back({ospPath.blockFirst == 0 ? 0 : ospPath.blockFirst - 1, end});
    }
    for (Path& path : paths_) {
        const bool osp = &path == &paths_[Index(Dialect::Osp)];
        const std::uint32_t look = VerdictLook(osp ? verdict : MotionVerdict::Same);
        for (std::size_t v = path.blockFirst; v < path.vertices.size(); ++v)
            path.vertices[v].look = (path.vertices[v].look & ~path_look::kVerdictMask) | look;
        path.blockFirsts.push_back(path.blockFirst);
        path.blockFirst = static_cast<std::uint32_t>(path.vertices.size());
    }
}

void PathScene::Restarted() { *this = PathScene(); }

std::array<float, 3> StretchPoint(const PathVertex& from, const PathVertex& to, const std::vector<ArcCentre>& centres,
                                  double t) {
    const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    std::array<float, 3> at{};
    for (int axis = 0; axis < 3; ++axis) at[axis] = static_cast<float>(a[axis] + (b[axis] - a[axis]) * t);
    if (!to.Arc()) return at;
    const auto [first, second, third] = PlaneAxes(PlaneOf(to.look));
    const ArcCentre& centre = centres[to.ArcIndex()];
    const double a1 = a[first] - centre.first, a2 = a[second] - centre.second;
    const double b1 = b[first] - centre.first, b2 = b[second] - centre.second;
    const double startAngle = std::atan2(a2, a1);
    const double sweep = Sweep(startAngle, std::atan2(b2, b1), to.Kind() == motion::MoveKind::ArcCw);
    const double radius = std::hypot(a1, a2) + (std::hypot(b1, b2) - std::hypot(a1, a2)) * t;
    at[first] = static_cast<float>(centre.first + radius * std::cos(startAngle + sweep * t));
    at[second] = static_cast<float>(centre.second + radius * std::sin(startAngle + sweep * t));
    return at;
}

void PathScene::AddVertex(Path& path, const Point& to, std::uint32_t look) {
    if (!Drawable(to[motion::kX]) || !Drawable(to[motion::kY]) || !Drawable(to[motion::kZ])) {
        path.broken = true;  // the next point that can be drawn starts afresh
        return;
    }
    if (path.broken || path.vertices.empty()) look |= path_look::kJump;
    path.broken = false;
    PathVertex vertex{static_cast<float>(to[motion::kX].mm), static_cast<float>(to[motion::kY].mm),
                      static_cast<float>(to[motion::kZ].mm), look};
    for (int axis = 0; axis < motion::kAxisCount; ++axis)
        if (to[axis].base.kind == BaseKind::Frame) path.extents.Take(axis, static_cast<float>(to[axis].mm));
    if (motion::AtZHome(to[motion::kZ])) path.extents.zHome = true;
    if (to[motion::kZ].base.kind == BaseKind::Reference) {
        vertex.look |= path_look::kZHome;
    } else {
        highestZ_ = anyFrameZ_ ? std::max(highestZ_, vertex.z) : vertex.z;
        anyFrameZ_ = true;
    }
    path.vertices.push_back(vertex);
}

// The arc's end with its centre; a feed straight to its end when its centre
// or ends cannot be drawn in one frame, or the path holds all the arcs it can.
void PathScene::AddArc(Path& path, const motion::Move& move, std::uint32_t look) {
    const auto [first, second, third] = PlaneAxes(move.plane);
    auto inFrame = [](const Coord& c) { return c.base.kind == BaseKind::Frame; };
    const bool drawable = inFrame(move.from[first]) && inFrame(move.from[second]) && inFrame(move.to[first]) &&
                          inFrame(move.to[second]) && Drawable(move.centre[first]) &&
                          Drawable(move.centre[second]) && inFrame(move.from[third]) && inFrame(move.to[third]);
    if (!drawable || path.arcCentres.size() >= path_look::kMostArcs)
        return AddVertex(path, move.to, KindLook(motion::MoveKind::Feed));
    const auto index = static_cast<std::uint32_t>(path.arcCentres.size());
    path.arcCentres.push_back({static_cast<float>(move.centre[first].mm), static_cast<float>(move.centre[second].mm)});
    AddVertex(path, move.to, look | PlaneLook(move.plane) | (index << path_look::kArcShift));
    // An arc reaches further than its ends: its points along the way count.
    const std::size_t end = path.vertices.size() - 1;
    if (end == 0) return;
    for (int k = 1; k < kBoxSamples; ++k) {
        const auto at = StretchPoint(path.vertices[end - 1], path.vertices[end], path.arcCentres,
                                     static_cast<double>(k) / kBoxSamples);
        for (int axis = 0; axis < motion::kAxisCount; ++axis) path.extents.Take(axis, at[static_cast<std::size_t>(axis)]);
    }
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
        path.vertices.shrink_to_fit();
        path.arcCentres.shrink_to_fit();
        path.blockFirsts.shrink_to_fit();
        path.reduced = ReducePath(path.vertices, kMaxReducedVertices, span);
    }
    blockLines_.shrink_to_fit();
}

std::size_t PathScene::Bytes() const {
    std::size_t bytes = blockLines_.capacity() * sizeof(long);
    for (const Path& path : paths_)
        bytes += (path.vertices.capacity() + path.reduced.capacity()) * sizeof(PathVertex) +
                 path.arcCentres.capacity() * sizeof(ArcCentre) + path.blockFirsts.capacity() * sizeof(std::uint32_t);
    return bytes;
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

VertexRange PathScene::LineVertices(Dialect dialect, long line) const {
    const std::optional<std::size_t> block = BlockOfLine(line);
    if (!block) return {};
    return BlockVertices(paths_[Index(dialect)], *block);
}

long PathScene::LineOfVertex(Dialect dialect, std::uint32_t vertex) const {
    const std::vector<std::uint32_t>& firsts = paths_[Index(dialect)].blockFirsts;
    // The last block that starts at or before the vertex and holds it.
    const auto after = std::upper_bound(firsts.begin(), firsts.end(), vertex);
    if (after == firsts.begin()) return 0;
    return blockLines_[static_cast<std::size_t>(after - firsts.begin() - 1)];
}

std::uint32_t PathScene::VerticesUpTo(Dialect dialect, long line) const {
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
        for (std::uint32_t v = from; v < range.end; ++v) {
            const PathVertex& vertex = path.vertices[v];
            box.Take(vertex.x, vertex.y, vertex.z);
            if (!vertex.Arc() || v == 0) continue;
            for (int sample = 1; sample < kBoxSamples; ++sample) {
                const auto at = StretchPoint(path.vertices[v - 1], vertex, path.arcCentres, double(sample) / kBoxSamples);
                box.Take(at[0], at[1], at[2]);
            }
        }
    }
    return box;
}

namespace {

// Calls `keep` with each vertex of `path` a grid of `cell` mm keeps: the
// first, every jump, the last, and each one outside the cell of the last kept.
template <class Keep>
void ForKept(const std::vector<PathVertex>& path, double cell, Keep keep) {
    const PathVertex* last = nullptr;
    for (std::size_t v = 0; v < path.size(); ++v) {
        const PathVertex& vertex = path[v];
        const bool near = last != nullptr && std::fabs(last->x - vertex.x) < cell &&
                          std::fabs(last->y - vertex.y) < cell && std::fabs(last->z - vertex.z) < cell;
        if (near && v + 1 != path.size() && !vertex.Jump()) continue;
        keep(vertex);
        last = &vertex;
    }
}

std::size_t ThinnedSize(const std::vector<PathVertex>& path, double cell) {
    std::size_t kept = 0;
    ForKept(path, cell, [&kept](const PathVertex&) { ++kept; });
    return kept;
}

}  // namespace

std::vector<PathVertex> ReducePath(const std::vector<PathVertex>& path, std::size_t most, double span) {
    constexpr double kFinestShare = 1.0 / 4000;  // of the drawing's span: a cell finer than a pixel
    constexpr double kCoarsestShare = 1.0 / 64;
    // The grids are tried by counting what each keeps, so that a
    // million-vertex path is copied once, on the grid chosen.
    double cell = span * kFinestShare;
    while (cell * 2 <= span * kCoarsestShare && ThinnedSize(path, cell) > most) cell *= 2;
    std::vector<PathVertex> reduced = ThinPath(path, cell);
    if (reduced.size() <= most || most < 2) return reduced;
    const std::size_t every = (reduced.size() + most - 1) / most;
    std::vector<PathVertex> sampled;
    for (std::size_t v = 0; v < reduced.size(); v += every) sampled.push_back(reduced[v]);
    if (sampled.back().x != reduced.back().x || sampled.back().y != reduced.back().y) sampled.push_back(reduced.back());
    return sampled;
}

std::vector<PathVertex> ThinPath(const std::vector<PathVertex>& path, double cell) {
    std::vector<PathVertex> kept;
    kept.reserve(ThinnedSize(path, cell));
    ForKept(path, cell, [&kept](const PathVertex& vertex) { kept.push_back(vertex); });
    return kept;
}

}  // namespace mirelto
