// The application's picture, drawn from its SVG at any size.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace mirelto::ui {

// Drawn for the screen's device pixel ratio, so that it stays sharp on a
// high-density screen.
QPixmap AppPicture(const QSize& size, qreal ratio = 0);
QIcon AppIcon();

}  // namespace mirelto::ui
