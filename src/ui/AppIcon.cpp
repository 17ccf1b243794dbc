#include "ui/AppIcon.h"

#include <QPainter>
#include <QSvgRenderer>

// The picture is compiled into the window's static library, whose resources
// must be registered by hand (outside any namespace).
static void RegisterUiResources() { Q_INIT_RESOURCE(ui); }

namespace mirelto::ui {

QPixmap AppPicture(const QSize& size) {
    static const bool registered = (RegisterUiResources(), true);
    (void)registered;
    QSvgRenderer renderer(QStringLiteral(":/mirelto.svg"));
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

QIcon AppIcon() {
    QIcon icon;
    for (int side : {16, 32, 48, 64, 128, 256}) icon.addPixmap(AppPicture({side, side}));
    return icon;
}

}  // namespace mirelto::ui
