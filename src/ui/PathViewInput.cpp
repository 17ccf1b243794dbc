// The path view under the mouse and the keys: orbit, pan, zoom, fit, and a
// click that picks the block drawn nearest to it.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "picture/ArcTurn.h"
#include "ui/PathView.h"
#include "ui/PathViewMeasures.h"

namespace mirelto::ui {

using pathview::FromDeviceCoordinates;

namespace {

constexpr double kZoomAStep = 1.0015;  // a wheel's eighth of a degree
constexpr double kPickPixels = 6.0;
constexpr int kArcPickSamples = 32;   // chords of an arc a click is held against
constexpr double kClickPixels = 4.0;  // a press and release this close are a click

}  // namespace

// Whether the arc ending at `to` lies wholly further than `reach` pixels
// from `target` on the screen: its points are within its radius of its
// centre (and within half its rise along the plane's normal), so it is
// only sampled when that sphere comes near.  Most arcs of a long program
// are far from a click.
bool PathView::ArcFarFrom(Dialect dialect, const PathVertex& from, const PathVertex& to, const QPointF& target,
                          double reach) const {
    const auto [first, second, third] = PlaneAxes(to.ArcPlane());
    const ArcCentre& centre = scene_->ArcCentres(dialect)[to.ArcIndex()];
    const double radius = std::max(std::hypot(from.At(first) - centre.first, from.At(second) - centre.second),
                                   std::hypot(to.At(first) - centre.first, to.At(second) - centre.second));
    const double rise = std::fabs(to.At(third) - from.At(third)) / 2;
    std::array<float, 3> middle{};
    middle[static_cast<std::size_t>(first)] = centre.first;
    middle[static_cast<std::size_t>(second)] = centre.second;
    middle[static_cast<std::size_t>(third)] = (from.At(third) + to.At(third)) / 2;
    const QPointF seen = ScreenPoint({middle[0], middle[1], middle[2]});
    return std::hypot(seen.x() - target.x(), seen.y() - target.y()) > (radius + rise) * scale_ + reach;
}

PathView::Pick PathView::PickAt(const QPoint& at) const {
    if (!scene_) return {};
    const QMatrix4x4 transform = Transform();
    const QPointF target(at);
    double best = kPickPixels;
    Pick pick;
    auto project = [&](float x, float y, float z) { return FromDeviceCoordinates(transform.map({x, y, z}), size()); };
    // The distance from the target to a stretch on the screen.
    auto distance = [&](const QPointF& from, const QPointF& to) {
        const QPointF segment = to - from, toTarget = target - from;
        const double lengthSquared = QPointF::dotProduct(segment, segment);
        const double share =
            lengthSquared > 0 ? std::clamp(QPointF::dotProduct(toTarget, segment) / lengthSquared, 0.0, 1.0) : 0;
        const QPointF nearest = from + segment * share;
        return std::hypot(target.x() - nearest.x(), target.y() - nearest.y());
    };
    for (Dialect dialect : {Dialect::Osp, Dialect::Fanuc}) {
        if (!shown_[Index(dialect)]) continue;
        const std::vector<PathVertex>& path = scene_->Vertices(dialect);
        const std::uint32_t count =
            playLine_ > 0 ? scene_->VerticesUpTo(dialect, playLine_) : static_cast<std::uint32_t>(path.size());
        QPointF previous;
        for (std::uint32_t v = 0; v < count; ++v) {
            const QPointF here = project(path[v].x, path[v].y, path[v].z);
            double nearest = std::numeric_limits<double>::max();
            if (v > 0 && !path[v].Jump() && path[v].Arc() && !ArcFarFrom(dialect, path[v - 1], path[v], target, best)) {
                QPointF along = previous;
                for (int sample = 1; sample <= kArcPickSamples; ++sample) {
                    const auto point = StretchPoint(path[v - 1], path[v], scene_->ArcCentres(dialect),
                                                    double(sample) / kArcPickSamples);
                    const QPointF next = project(point[0], point[1], point[2]);
                    nearest = std::min(nearest, distance(along, next));
                    along = next;
                }
            } else if (v > 0 && !path[v].Jump()) {
                nearest = distance(previous, here);
            }
            if (nearest < best) {
                best = nearest;
                pick = {scene_->LineOfVertex(dialect, v), dialect, v};
            }
            previous = here;
        }
    }
    return pick;
}

QString PathView::Describe(const Pick& pick) const {
    const std::vector<PathVertex>& path = scene_->Vertices(pick.dialect);
    const PathVertex& to = path[pick.vertex];
    const PathVertex& from = path[pick.vertex - 1];  // a picked stretch has a start
    static const char* const kKinds[] = {"rapid", "feed", "arc CW", "arc CCW"};
    // A length to or from Z home is not known: Z home is no number of millimetres.
    const bool measured = ((from.look | to.look) & path_look::kZHome) == 0;
    const double length = std::hypot(to.x - from.x, to.y - from.y, to.z - from.z);
    const QString lengthText = !measured ? QString()
                               : to.Arc() ? QStringLiteral(", %1 mm between its ends").arg(length, 0, 'f', 3)
                                          : QStringLiteral(", %1 mm").arg(length, 0, 'f', 3);
    return QStringLiteral("line %1, %2: %3 from %4 to %5%6")
        .arg(pick.line)
        .arg(pick.dialect == Dialect::Fanuc ? QStringLiteral("FANUC") : QStringLiteral("OSP"))
        .arg(QString::fromLatin1(kKinds[static_cast<int>(to.Kind())]), VertexPlace(from), VertexPlace(to), lengthText);
}

void PathView::mousePressEvent(QMouseEvent* event) {
    pressAt_ = lastAt_ = event->position().toPoint();
    dragButton_ = event->button();
    dragged_ = false;
}

void PathView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QPoint delta = at - lastAt_;
    lastAt_ = at;
    if (dragButton_ == Qt::NoButton) {  // the mouse passes over: what is under it, once it rests
        hover_.start();
        return;
    }
    if ((at - pressAt_).manhattanLength() > kClickPixels) dragged_ = true;
    if (!dragged_) return;
    const bool pan = dragButton_ == Qt::MiddleButton ||
                     (dragButton_ == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
    if (pan) {
        target_ += (-Right() * float(delta.x()) + Up() * float(delta.y())) / float(scale_);
        Moved();
    } else if (dragButton_ == Qt::LeftButton) {
        Orbit(delta.x(), delta.y());
    }
}

void PathView::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = event->button() == Qt::LeftButton && !dragged_;
    dragButton_ = Qt::NoButton;
    if (!click) return;
    const Pick pick = PickAt(event->position().toPoint());
    if (pick.line > 0) {
        SelectLine(pick.line, false);
        emit LineClicked(pick.line);
        emit MoveClicked(Describe(pick));
        emit Picked(pick);
    }
}

void PathView::mouseDoubleClickEvent(QMouseEvent* /*event*/) { Fit(); }

void PathView::wheelEvent(QWheelEvent* event) {
    const QPointF at = event->position();
    const QVector3D offset = Right() * float(at.x() - width() / 2.0) + Up() * float(height() / 2.0 - at.y());
    const QVector3D under = target_ + offset / float(scale_);
    scale_ *= std::pow(kZoomAStep, event->angleDelta().y());
    target_ = under - offset / float(scale_);
    Moved();
}

void PathView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F) return Fit();
    QOpenGLWidget::keyPressEvent(event);
}

}  // namespace mirelto::ui
