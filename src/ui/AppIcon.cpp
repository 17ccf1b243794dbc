#include "ui/AppIcon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

// The picture is compiled into the window's static library, whose resources
// must be registered by hand (outside any namespace).
static void RegisterUiResources() { Q_INIT_RESOURCE(ui); }

namespace mirelto::ui {

QPixmap AppPicture(const QSize& size, qreal ratio) {
    static const bool registered = (RegisterUiResources(), true);
    (void)registered;
    if (ratio <= 0) ratio = qApp->devicePixelRatio();
    QSvgRenderer renderer(QStringLiteral(":/mirelto.svg"));
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return picture;
}

QIcon AppIcon() {
    QIcon icon;
    for (int side : {16, 32, 48, 64, 128, 256}) icon.addPixmap(AppPicture({side, side}, 1));
    return icon;
}

}  // namespace mirelto::ui
