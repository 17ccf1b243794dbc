// One program's tool path as a picture keeps it: points in millimetres,
// thinned to what a picture can show.
//
// A point closer to the last kept one than a cell of the grid, on every
// axis, is dropped; the grid's cell follows the size of the whole drawing
// (a fixed number of cells across it) and grows when the trace holds too
// many points, so that its memory stays bounded however long the program.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mirelto {

// Where the picture puts Z home: this many mm above the highest Z reached.
inline constexpr double kZHomeAbove = 25.0;

struct PlotPoint {
    enum Flag : std::uint8_t {
        kRapid = 1,   // the stretch that ends here is a rapid
        kStroke = 2,  // a stroke starts here: nothing leads to it
        kZHome = 4,   // z is millimetres from Z home, which the picture puts above the work
    };
    float x = 0, y = 0, z = 0;
    std::uint8_t flags = 0;

    bool Has(Flag flag) const { return (flags & flag) != 0; }
};

// The size of a cell: the largest span of the drawing over the cells
// across it, never below a micrometre.
class PlotGrid {
public:
    // Widens the spans to take in the point (its z only when it is known).
    void Take(const PlotPoint& point);
    double Cell() const;
    // The Z that Z home stands for, as far as the drawing reaches now.
    double ZHome() const { return (emptyZ_ ? 0.0 : high_[2]) + kZHomeAbove; }
    // Whether it can grow no coarser.
    bool Coarsest() const { return cellsAcross_ <= kFewestCells; }
    // Twice as coarse from now on, down to a cell twice the drawing's size,
    // within which every point lies.
    void Coarsen() { cellsAcross_ = std::max(cellsAcross_ / 2, kFewestCells); }

private:
    static constexpr double kFinestCell = 0.001;  // mm
    static constexpr double kFewestCells = 0.5;
    bool empty_ = true;
    bool emptyZ_ = true;
    float low_[3] = {}, high_[3] = {};
    double cellsAcross_ = 2048;
};

class PlotTrace {
public:
    // Adds the point, unless it lies within a cell of the last kept one
    // (Z home standing at `zHome`).
    void Add(const PlotPoint& point, double cell, double zHome);
    // Drops the points that a coarser cell no longer tells apart, and the
    // strokes left as lone points.
    void Thin(double cell, double zHome);
    void Clear() { points_.clear(); }

    const std::vector<PlotPoint>& Points() const { return points_; }

private:
    std::vector<PlotPoint> points_;
};

// Whether `point` lies within a cell of `last` on every axis, Z home
// standing at `zHome`, and can be left out after it (a stroke that starts
// there goes on from `last`).
bool WithinCell(const PlotPoint& last, const PlotPoint& point, double cell, double zHome);

}  // namespace mirelto
