#include "review/PlotTrace.h"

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

bool WithinCell(const PlotPoint& last, const PlotPoint& point, double cell) {
    if (point.Has(PlotPoint::kStroke) || last.Has(PlotPoint::kZHome) != point.Has(PlotPoint::kZHome)) return false;
    return std::fabs(point.x - last.x) < cell && std::fabs(point.y - last.y) < cell &&
           std::fabs(point.z - last.z) < cell;
}

void PlotTrace::Add(const PlotPoint& point, double cell) {
    if (!points_.empty() && WithinCell(points_.back(), point, cell)) return;
    // Two strokes in a row: the first one is a lone point, which draws nothing.
    if (!points_.empty() && points_.back().Has(PlotPoint::kStroke) && point.Has(PlotPoint::kStroke))
        points_.pop_back();
    points_.push_back(point);
}

void PlotTrace::Thin(double cell) {
    std::vector<PlotPoint> kept;
    kept.reserve(points_.size() / 2);
    for (const PlotPoint& point : points_)
        if (kept.empty() || !WithinCell(kept.back(), point, cell)) kept.push_back(point);
    points_ = std::move(kept);
}

}  // namespace mirelto
