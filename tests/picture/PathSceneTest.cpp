#include "picture/PathScene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "picture/PlotTrace.h"

namespace mirelto {
namespace {

using motion::Coord;
using motion::MoveKind;
using motion::Point;

Coord W(double mm) { return {motion::FrameBase(1), mm}; }
Point At(double x, double y, double z) { return {W(x), W(y), W(z)}; }

motion::Move Straight(MoveKind kind, const Point& from, const Point& to, long line) {
    motion::Move move;
    move.kind = kind;
    move.from = from;
    move.to = to;
    move.line = line;
    return move;
}

// Tells the scene both programs' moves of one block and the verdict.
void Block(PathScene& scene, long line, const motion::Move& fanuc, const motion::Move& osp, MotionVerdict verdict) {
    scene.Moved(Dialect::Fanuc, fanuc);
    scene.Moved(Dialect::Osp, osp);
    scene.Judged(line, verdict);
}

// Three blocks: a rapid to the start, a feed down, a rapid that the OSP
// program makes to Z home (unsafe here only to colour it).
PathScene ThreeBlocks() {
    PathScene scene;
    const Point home{motion::kReferenceCoord, motion::kReferenceCoord, motion::kReferenceCoord};
    const motion::Move toStart = Straight(MoveKind::Rapid, home, At(10, 20, 5), 3);
    Block(scene, 3, toStart, toStart, MotionVerdict::Same);
    const motion::Move down = Straight(MoveKind::Feed, At(10, 20, 5), At(10, 20, -1), 4);
    Block(scene, 4, down, down, MotionVerdict::Same);
    const Point zHome{W(10), W(20), motion::kReferenceCoord};
    Block(scene, 6, Straight(MoveKind::Rapid, At(10, 20, -1), zHome, 6),
          Straight(MoveKind::Rapid, At(10, 20, -1), At(10, 20, 0), 7), MotionVerdict::Unsafe);
    scene.Finish();
    return scene;
}

TEST(PathScene, EachBlockIsARunOfVerticesWithItsKindAndVerdict) {
    const PathScene scene = ThreeBlocks();
    const auto& fanuc = scene.Vertices(Dialect::Fanuc);
    ASSERT_EQ(fanuc.size(), 4u);  // home, start, bottom, Z home
    EXPECT_TRUE(fanuc[0].Jump());
    EXPECT_EQ(fanuc[1].Kind(), MoveKind::Rapid);
    EXPECT_EQ(fanuc[2].Kind(), MoveKind::Feed);
    // The verdict colours the OSP program's moves only: the FANUC retract
    // to Z home is what the machine should do.
    EXPECT_EQ(fanuc[3].Verdict(), MotionVerdict::Same);
    EXPECT_EQ(scene.Vertices(Dialect::Osp).back().Verdict(), MotionVerdict::Unsafe);
    EXPECT_EQ(fanuc[2].Verdict(), MotionVerdict::Same);

    struct Case {
        long line;
        std::uint32_t first, end;
    };
    for (const Case& c : {Case{3, 0, 2}, Case{4, 2, 3}, Case{6, 3, 4}, Case{5, 0, 0}}) {
        const VertexRange range = scene.LineVertices(Dialect::Fanuc, c.line);
        EXPECT_EQ(range.first, c.first) << c.line;
        EXPECT_EQ(range.end, c.end) << c.line;
        for (std::uint32_t v = range.first; v < range.end; ++v) EXPECT_EQ(scene.LineOfVertex(Dialect::Fanuc, v), c.line);
    }
    for (const auto& [line, count] : {std::pair{2L, 0u}, {3L, 2u}, {5L, 3u}, {6L, 4u}, {99L, 4u}})
        EXPECT_EQ(scene.VerticesUpTo(Dialect::Osp, line), count) << line;
    EXPECT_EQ(scene.BlockCount(), 3);
    EXPECT_EQ(scene.BlockLine(2), 6);
}

// Z home is drawn above the highest Z the programs reach; the machine's
// home is drawn there too, and the box takes it in.
// A view gives its scale in the units the FANUC program was last written in.
TEST(PathScene, KnowsTheProgramsUnits) {
    PathScene scene;
    motion::Move inches = Straight(MoveKind::Feed, At(0, 0, 0), At(25.4, 0, 0), 1);
    inches.units = motion::Units::Inch;
    motion::Move mm = Straight(MoveKind::Feed, At(25.4, 0, 0), At(30, 0, 0), 2);
    EXPECT_FALSE(scene.InInches());
    Block(scene, 1, inches, mm, MotionVerdict::Same);  // the OSP program's units do not count
    EXPECT_TRUE(scene.InInches());
    Block(scene, 2, mm, inches, MotionVerdict::Same);
    EXPECT_FALSE(scene.InInches());
}

TEST(PathScene, ZHomeStandsAboveTheWork) {
    const PathScene scene = ThreeBlocks();
    EXPECT_DOUBLE_EQ(scene.ZHome(), 5 + kZHomeAbove);
    EXPECT_FLOAT_EQ(scene.Vertices(Dialect::Fanuc)[3].z, static_cast<float>(5 + kZHomeAbove));
    EXPECT_FLOAT_EQ(scene.Vertices(Dialect::Osp)[3].z, 0.0f);
    EXPECT_FLOAT_EQ(scene.Bounds().high[2], static_cast<float>(5 + kZHomeAbove));
    EXPECT_FLOAT_EQ(scene.Bounds().low[2], -1.0f);
    const PathBox last = scene.LineBox(6);  // from the block's start, on both paths
    EXPECT_FLOAT_EQ(last.low[2], -1.0f);
    EXPECT_FLOAT_EQ(last.high[2], static_cast<float>(5 + kZHomeAbove));
}

TEST(PathScene, AnUnknownPlaceBreaksThePath) {
    PathScene scene;
    const Point unknown{W(0), motion::kUnknownCoord, W(0)};
    Block(scene, 1, Straight(MoveKind::Feed, At(0, 0, 0), At(5, 0, 0), 1),
          Straight(MoveKind::Feed, At(0, 0, 0), At(5, 0, 0), 1), MotionVerdict::Same);
    Block(scene, 2, Straight(MoveKind::Feed, At(5, 0, 0), unknown, 2),
          Straight(MoveKind::Feed, At(5, 0, 0), unknown, 2), MotionVerdict::NotFollowed);
    Block(scene, 3, Straight(MoveKind::Feed, unknown, At(9, 9, 0), 3),
          Straight(MoveKind::Feed, unknown, At(9, 9, 0), 3), MotionVerdict::NotFollowed);
    scene.Finish();
    const auto& path = scene.Vertices(Dialect::Fanuc);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_TRUE(path[2].Jump());
    EXPECT_FALSE(path[1].Jump());
}

TEST(PathScene, TheFirstPercentStartsAfresh) {
    PathScene scene;
    Block(scene, 1, Straight(MoveKind::Feed, At(0, 0, 0), At(5, 0, 0), 1),
          Straight(MoveKind::Feed, At(0, 0, 0), At(5, 0, 0), 1), MotionVerdict::Same);
    scene.Restarted();
    scene.Finish();
    EXPECT_TRUE(scene.Vertices(Dialect::Fanuc).empty());
    EXPECT_EQ(scene.BlockCount(), 0);
    EXPECT_TRUE(scene.Bounds().empty);
}

// An arc is one vertex with its centre; its points lie on the circle, on
// the side its direction takes, and a helix climbs evenly.  The block's box
// takes in the arc's bulge.
TEST(PathScene, AnArcIsItsEndAndCentre) {
    struct Case {
        MoveKind kind;
        motion::Plane plane;
        double radius;
        float side;  // the sign of the bulge's coordinate on the plane's second axis
    };
    for (const Case& c : {Case{MoveKind::ArcCcw, motion::Plane::XY, 5, 1}, Case{MoveKind::ArcCw, motion::Plane::XY, 50, -1},
                          Case{MoveKind::ArcCcw, motion::Plane::ZX, 2, 1}}) {
        PathScene scene;
        const bool xy = c.plane == motion::Plane::XY;
        // From +first axis to -first axis round the centre at the origin.
        motion::Move arc = xy ? Straight(c.kind, At(c.radius, 0, 0), At(-c.radius, 0, -2), 1)
                              : Straight(c.kind, At(0, 0, c.radius), At(0, -2, -c.radius), 1);
        arc.plane = c.plane;
        arc.centre = At(0, 0, 0);
        Block(scene, 1, arc, arc, MotionVerdict::Same);
        scene.Finish();
        const auto& path = scene.Vertices(Dialect::Fanuc);
        ASSERT_EQ(path.size(), 2u) << c.radius;
        ASSERT_TRUE(path[1].Arc());
        const int first = xy ? 0 : 2, second = xy ? 1 : 0, third = xy ? 2 : 1;
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const auto at = StretchPoint(path[0], path[1], scene.ArcCentres(Dialect::Fanuc), t);
            EXPECT_NEAR(std::hypot(at[first], at[second]), c.radius, 1e-4) << c.radius << " " << t;
            EXPECT_NEAR(at[third], -2 * t, 1e-5);
            if (t == 0.5) {
                EXPECT_NEAR(at[second], c.side * c.radius, 1e-4) << c.radius;
            }
        }
        const PathBox box = scene.LineBox(1);
        EXPECT_NEAR(c.side > 0 ? box.high[second] : -box.low[second], c.radius, 1e-3) << c.radius;
    }
}

// The centres are kept apart from the vertices: each arc of a path, in
// either program, is bent round its own.
TEST(PathScene, EachArcKeepsItsOwnCentre) {
    PathScene scene;
    motion::Move first = Straight(MoveKind::ArcCcw, At(5, 0, 0), At(-5, 0, 0), 1);
    first.centre = At(0, 0, 0);
    motion::Move second = Straight(MoveKind::ArcCw, At(-5, 0, 0), At(-25, 0, 0), 1);
    second.centre = At(-15, 0, 0);
    Block(scene, 1, first, first, MotionVerdict::Same);
    Block(scene, 2, second, second, MotionVerdict::Same);
    scene.Finish();
    for (Dialect dialect : {Dialect::Fanuc, Dialect::Osp}) {
        const auto& path = scene.Vertices(dialect);
        ASSERT_EQ(path.size(), 3u);
        const auto& centres = scene.ArcCentres(dialect);
        const auto top = StretchPoint(path[0], path[1], centres, 0.5);
        const auto bottom = StretchPoint(path[1], path[2], centres, 0.5);
        EXPECT_NEAR(top[0], 0, 1e-4);
        EXPECT_NEAR(top[1], 5, 1e-4);
        EXPECT_NEAR(bottom[0], -15, 1e-4);
        EXPECT_NEAR(bottom[1], -10, 1e-4);
    }
}

// A straight stretch's points lie on its line.
TEST(PathScene, AStraightStretchIsALine) {
    const PathVertex from{0, 0, 0, 0}, to{10, 20, -4, 1};
    const auto at = StretchPoint(from, to, {}, 0.25);
    EXPECT_FLOAT_EQ(at[0], 2.5f);
    EXPECT_FLOAT_EQ(at[1], 5.0f);
    EXPECT_FLOAT_EQ(at[2], -1.0f);
}

TEST(PathScene, TheReducedPathKeepsJumpsAndEnds) {
    std::vector<PathVertex> path;
    for (int i = 0; i < 40; ++i) path.push_back({static_cast<float>(i) * 0.25f, 0, 0, 1});
    path.push_back({50, 50, 0, path_look::kJump});
    path.push_back({50, 50.001f, 0, 1});
    const std::vector<PathVertex> thin = ThinPath(path, 1.0);
    ASSERT_EQ(thin.size(), 10u + 2u);  // one a mm from the start, the jump, the end
    EXPECT_FLOAT_EQ(thin.front().x, 0.0f);
    EXPECT_TRUE(thin[thin.size() - 2].Jump());
    EXPECT_FLOAT_EQ(thin.back().y, 50.001f);
}

// Moves too long for a grid to thin (a drawing's worth each) are sampled
// down to the most asked for.
TEST(PathScene, AReducedPathHoldsNoMoreThanAsked) {
    std::vector<PathVertex> path;
    for (int i = 0; i < 10000; ++i) path.push_back({static_cast<float>(i % 2) * 100, static_cast<float>(i), 0, 1});
    const std::vector<PathVertex> reduced = ReducePath(path, 500, 10000);
    EXPECT_LE(reduced.size(), 501u);
    EXPECT_GE(reduced.size(), 250u);
    EXPECT_FLOAT_EQ(reduced.back().y, 9999.0f);
}

}  // namespace
}  // namespace mirelto
