// What the path view's parts share: its measures on the screen and in the
// scene.
#pragma once

#include <QPointF>
#include <QSize>
#include <QVector3D>

namespace mirelto::ui::pathview {

inline constexpr double kSmallestBox = 2.0;  // mm: a block's box is never zoomed in on closer
inline constexpr float kSelectedWidth = 3.0f;  // pixels: the chosen block's line
inline constexpr float kUnsafeWidth = 5.0f;    // pixels: an unsafe block's OSP moves

// A point of normalized device coordinates in the widget's pixels.
inline QPointF FromDeviceCoordinates(const QVector3D& ndc, const QSize& size) {
    return {(double(ndc.x()) + 1) / 2 * size.width(), (1 - double(ndc.y())) / 2 * size.height()};
}

}  // namespace mirelto::ui::pathview
