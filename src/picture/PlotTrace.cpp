#include "picture/PlotTrace.h"

#include <algorithm>
#include <cmath>

namespace mirelto {

void PlotGrid::Take(const PlotPoint& point) {
    const float at[3] = {point.x, point.y, point.z};
    const int axes = point.Has(PlotPoint::kZHome) ? 2 : 3;
    for (int axis = 0; axis < axes; ++axis) {
        const bool first = axis == 2 ? emptyZ_ : empty_;
        low_[axis] = first ? at[axis] : std::min(low_[axis], at[axis]);
        high_[axis] = first ? at[axis] : std::max(high_[axis], at[axis]);
    }
    if (axes == 3) emptyZ_ = false;
    empty_ = false;
}

double PlotGrid::Cell() const {
    double span = 0;
    for (int axis = 0; axis < 3; ++axis) span = std::max(span, static_cast<double>(high_[axis] - low_[axis]));
    return std::max(kFinestCell, span / cellsAcross_);
}

bool WithinCell(const PlotPoint& last, const PlotPoint& point, double cell, double zHome) {
    auto z = [&](const PlotPoint& p) { return p.Has(PlotPoint::kZHome) ? zHome + p.z : p.z; };
    return std::fabs(point.x - last.x) < cell && std::fabs(point.y - last.y) < cell &&
           std::fabs(z(point) - z(last)) < cell;
}

namespace {

// Adds the point to the kept ones, unless the last kept one stands for it.
void Keep(std::vector<PlotPoint>& kept, const PlotPoint& point, double cell, double zHome) {
    if (!kept.empty() && WithinCell(kept.back(), point, cell, zHome)) return;
    // Two strokes in a row: the first one is a lone point, which draws nothing.
    if (!kept.empty() && kept.back().Has(PlotPoint::kStroke) && point.Has(PlotPoint::kStroke)) kept.pop_back();
    kept.push_back(point);
}

}  // namespace

void PlotTrace::Add(const PlotPoint& point, double cell, double zHome) { Keep(points_, point, cell, zHome); }

void PlotTrace::Thin(double cell, double zHome) {
    std::vector<PlotPoint> kept;
    kept.reserve(points_.size() / 2);
    for (const PlotPoint& point : points_) Keep(kept, point, cell, zHome);
    points_ = std::move(kept);
}

}  // namespace mirelto
