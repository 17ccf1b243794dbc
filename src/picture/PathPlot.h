// A picture of where the two programs move the tool: an SVG with a top view
// and an isometric view side by side, the OSP path drawn over the FANUC
// path, rapids dashed, and the blocks the motion check found unsafe or
// different marked where the OSP tool ends them.
//
// The plot watches the motion check (MotionObserver) and keeps only what a
// picture can show: each path thinned on a grid (picture/PlotTrace.h), arcs
// as a few straight stretches, at most kMaxPoints points a path and
// kMaxMarks marks, whatever the program's length.
//
// Coordinates are drawn by their millimetres when their base is a work frame
// or the reference point; Z home is drawn kZHomeAbove mm above the highest Z
// the programs reach; an axis whose place is not known breaks the path.
//
// Files: PathPlot.cpp (the moves taken in), PathPlotSvg.cpp (the picture).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compare/MotionCheck.h"
#include "picture/PlotTrace.h"

namespace mirelto {

class PathPlot : public MotionObserver {
public:
    static constexpr std::size_t kMaxPoints = 40000;  // a path's points, before the grid coarsens
    static constexpr std::size_t kMaxMarks = 4000;    // marks of each kind; more are counted only

    // `title`: the program's name, written as the picture's title.
    explicit PathPlot(std::string title);

    // What the motion check tells (see MotionObserver).
    void Moved(Dialect dialect, const motion::Move& move) override;
    void Judged(long line, MotionVerdict verdict) override;
    void Restarted() override;

    // The picture, handed out in pieces.
    using Piece = std::function<void(std::string_view)>;
    void WriteSvg(const Piece& write) const;
    std::string Svg() const;

    // A path's points as kept, FANUC's or OSP's.
    const std::vector<PlotPoint>& Path(Dialect dialect) const { return Trace(dialect).Points(); }

    struct Mark {
        PlotPoint at;
        long line;
    };
    // The marks of the unsafe or different blocks, and how many blocks
    // were judged so (the marks may be fewer).
    const std::vector<Mark>& Marks(MotionVerdict verdict) const;
    long Judgements(MotionVerdict verdict) const;

private:
    const PlotTrace& Trace(Dialect dialect) const;
    // Adds a point to the dialect's path: a stretch of `kind` ends there.
    // (`flags`: PlotPoint::kRapid, kStroke).
    void AddPoint(Dialect dialect, const motion::Point& to, std::uint8_t flags);
    void AddArc(Dialect dialect, const motion::Move& move);
    void AddMark(MotionVerdict verdict, long line);
    void CoarsenIfFull();

    std::string title_;
    PlotGrid grid_;
    std::array<PlotTrace, 2> traces_;                      // FANUC, OSP
    std::array<std::optional<motion::Point>, 2> last_{};   // each path's tool point, as the model left it
    std::array<bool, 2> broken_{};                         // a point could not be drawn since the last kept
    std::optional<motion::Point> blockEnd_[2];             // where each tool ended the block being told
    std::array<std::vector<Mark>, 2> marks_;                // unsafe, different
    std::array<long, 2> judged_{};
};

}  // namespace mirelto
