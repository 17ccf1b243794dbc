// The application's picture, drawn from its SVG at any size.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace mirelto::ui {

QPixmap AppPicture(const QSize& size);
QIcon AppIcon();

}  // namespace mirelto::ui
