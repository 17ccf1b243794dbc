// The two tool paths as a 3D view draws them: one vertex array per program,
// each vertex tied to the input line whose block made it; the OSP path's
// coloured by the motion check's verdict on that block.
//
// A path is one line strip: vertex i ends the stretch from vertex i - 1,
// and its look says what that stretch is (rapid, feed, arc; the verdict;
// or a jump that is not drawn, where the path breaks).  A stretch belongs
// to the block of its end vertex, so that a block's moves are one run of
// vertices and the path up to a line is a prefix of the array.
//
// Coordinates are drawn by their millimetres when their base is a work
// frame or the reference point: every frame's zero lies at the origin (the
// offsets are the machine's, not the program's), and Z home stands
// kZHomeAbove mm above the highest Z the programs reach.  An axis whose
// place is not known breaks the path.
//
// An arc is one vertex, its end, with its plane, and its centre in the
// path's table of arc centres: a view draws it as finely as its size on the
// screen asks (StretchPoint gives its points), so that it looks smooth at
// any zoom.  Vertices stay 16 bytes: a million-move path is drawn from
// memory held twice, once here and once by OpenGL.

// The scene watches the motion check (MotionObserver); Finish() places Z
// home and builds the reduced paths a view draws while it moves.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "compare/MotionCheck.h"

namespace mirelto {

// What the stretch that ends at a vertex is; bits of PathVertex::look.
namespace path_look {
inline constexpr std::uint32_t kKindMask = 3;     // MoveKind: Rapid 0, Feed 1, ArcCw 2, ArcCcw 3
inline constexpr std::uint32_t kVerdictShift = 2;  // MotionVerdict, 3 bits
inline constexpr std::uint32_t kVerdictMask = 7u << kVerdictShift;
inline constexpr std::uint32_t kJump = 1u << 5;    // nothing leads here: the stretch is not drawn
inline constexpr std::uint32_t kZHome = 1u << 6;   // z was counted from Z home (placed by Finish)
inline constexpr std::uint32_t kPlaneShift = 7;    // an arc's plane: 0 XY, 1 ZX, 2 YZ
inline constexpr std::uint32_t kPlaneMask = 3u << kPlaneShift;
inline constexpr std::uint32_t kArcShift = 9;      // an arc's index in its path's arc centres
// Arcs past this many in one path are drawn as feeds to their ends.
inline constexpr std::uint32_t kMostArcs = 1u << (32 - kArcShift);
}  // namespace path_look

struct PathVertex {
    float x = 0, y = 0, z = 0;
    std::uint32_t look = 0;

    motion::MoveKind Kind() const { return static_cast<motion::MoveKind>(look & path_look::kKindMask); }
    MotionVerdict Verdict() const {
        return static_cast<MotionVerdict>((look & path_look::kVerdictMask) >> path_look::kVerdictShift);
    }
    bool Jump() const { return (look & path_look::kJump) != 0; }
    bool Arc() const { return Kind() == motion::MoveKind::ArcCw || Kind() == motion::MoveKind::ArcCcw; }
    std::uint32_t ArcIndex() const { return look >> path_look::kArcShift; }
    // An arc's plane (the look's plane bits).
    motion::Plane ArcPlane() const {
        const std::uint32_t plane = (look & path_look::kPlaneMask) >> path_look::kPlaneShift;
        return plane == 1 ? motion::Plane::ZX : plane == 2 ? motion::Plane::YZ : motion::Plane::XY;
    }
    float At(int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
};

static_assert(sizeof(PathVertex) == 16, "a vertex is what OpenGL reads: x, y, z and the look");

// An arc's centre on its plane's two arc axes (picture/ArcTurn.h).
struct ArcCentre {
    float first = 0, second = 0;
};

// The point a share `t` (0 to 1) along the stretch from `from` to `to`:
// along the arc when `to` ends an arc (its centre in `centres`, its path's
// arc centres), else along the straight line.
std::array<float, 3> StretchPoint(const PathVertex& from, const PathVertex& to, const std::vector<ArcCentre>& centres,
                                  double t);

// A box in the scene's millimetres; empty until a point is taken.
struct PathBox {
    std::array<float, 3> low{}, high{};
    bool empty = true;

    void Take(float x, float y, float z);
    void Take(const PathBox& other);
};

// Where a program's tool goes in the work frames, axis by axis (the places
// on another base apart), and whether it rises to Z home.
struct PathExtents {
    std::array<float, 3> low{}, high{};
    std::array<bool, 3> any{};  // a place in a frame was taken on the axis
    bool zHome = false;

    void Take(int axis, float mm);
};

// The vertices [first, end) of one path.
struct VertexRange {
    std::uint32_t first = 0, end = 0;
    bool Empty() const { return first >= end; }
};

class PathScene : public MotionObserver {
public:
    // The reduced paths hold at most this many vertices each: what a
    // software renderer draws within a frame's time.
    static constexpr std::size_t kMaxReducedVertices = 6000;

    // What the motion check tells (see MotionObserver).
    void Moved(Dialect dialect, const motion::Move& move) override;
    void Judged(long line, MotionVerdict verdict) override;
    void Restarted() override;

    // Places Z home and builds the reduced paths; once, after the last block.
    void Finish();

    const std::vector<PathVertex>& Vertices(Dialect dialect) const { return paths_[Index(dialect)].vertices; }
    // The path thinned for drawing while the view moves (Finish).
    const std::vector<PathVertex>& Reduced(Dialect dialect) const { return paths_[Index(dialect)].reduced; }
    // The centres of the path's arcs, by PathVertex::ArcIndex (the reduced
    // path's arcs too).
    const std::vector<ArcCentre>& ArcCentres(Dialect dialect) const {
        return paths_[Index(dialect)].arcCentres;
    }
    const PathBox& Bounds() const { return bounds_; }
    // Whether the FANUC program was last written in inches (G20): a view's
    // scale is then given in inches.
    bool InInches() const { return inches_; }
    const PathExtents& Extents(Dialect dialect) const { return paths_[Index(dialect)].extents; }
    // The OSP path's vertices of each block judged unsafe, each range with
    // the vertex its first stretch starts from (the first kMostUnsafeRanges):
    // a view draws them thick.
    static constexpr std::size_t kMostUnsafeRanges = 20000;
    const std::vector<VertexRange>& UnsafeRanges() const { return unsafeRanges_; }
    // The height Z home is drawn at (Finish).
    double ZHome() const { return zHome_; }
    // The work frames the programs use (1..6 for G54..G59, 6 + n for G54.1 P n).
    const std::set<int>& Frames() const { return frames_; }
    // The input lines of the judged blocks, in order.
    long BlockCount() const { return static_cast<long>(blockLines_.size()); }
    long BlockLine(long block) const { return blockLines_[static_cast<std::size_t>(block)]; }

    // The bytes the scene holds.
    std::size_t Bytes() const;

    // The vertices of the block of input line `line` (empty when it moved nothing).
    VertexRange LineVertices(Dialect dialect, long line) const;
    // The input line whose block drew the stretch ending at `vertex`.
    long LineOfVertex(Dialect dialect, std::uint32_t vertex) const;
    // How many vertices the path holds once the blocks up to input line
    // `line` have moved.
    std::uint32_t VerticesUpTo(Dialect dialect, long line) const;
    // The box of the block's moves on both paths, a stretch's start included.
    PathBox LineBox(long line) const;

private:
    struct Path {
        std::vector<PathVertex> vertices;
        std::vector<PathVertex> reduced;
        std::vector<ArcCentre> arcCentres;
        // blockFirsts[b]: the first vertex of block b (blockLines_[b]); its
        // last is the next block's first - 1.
        std::vector<std::uint32_t> blockFirsts;
        std::uint32_t blockFirst = 0;             // the first vertex of the block being told
        std::optional<motion::Point> last;        // the tool's point after the latest move
        bool broken = false;                      // a point could not be drawn since the last vertex
        PathExtents extents;
    };
    static std::size_t Index(Dialect dialect) { return dialect == Dialect::Fanuc ? 0 : 1; }

    // Adds a vertex at `to`, the stretch to it being `look`; a point that
    // cannot be drawn breaks the path instead.
    void AddVertex(Path& path, const motion::Point& to, std::uint32_t look);
    void AddArc(Path& path, const motion::Move& move, std::uint32_t look);
    // The block of input line `line`, when one was judged.
    std::optional<std::size_t> BlockOfLine(long line) const;
    VertexRange BlockVertices(const Path& path, std::size_t block) const;

    std::array<Path, 2> paths_;  // FANUC, OSP
    std::vector<long> blockLines_;
    std::vector<VertexRange> unsafeRanges_;
    std::set<int> frames_;
    int lastFrame_ = 0;  // the frame of the latest move: most moves stay in it
    PathBox bounds_;
    float highestZ_ = 0;
    bool anyFrameZ_ = false;
    double zHome_ = 0;
    bool inches_ = false;
};

// The vertices of `path` thinned on a grid of `cell` mm: a vertex within a
// cell of the last kept one on every axis is dropped (the stretch to the
// next kept one takes that one's look); jumps and the last vertex stay.
std::vector<PathVertex> ThinPath(const std::vector<PathVertex>& path, double cell);
// At most `most` vertices of `path`: thinned on a grid as fine as keeps them
// so few, and where moves too long for a grid to thin remain, every n-th.
std::vector<PathVertex> ReducePath(const std::vector<PathVertex>& path, std::size_t most, double span);

}  // namespace mirelto
