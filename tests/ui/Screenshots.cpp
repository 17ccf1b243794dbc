// ui-screenshots DIR [DROPPED]: saves pictures of the real widgets to DIR:
// the main window before and after a drop, and the about box.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>

#include "ui/About.h"
#include "ui/Mirelto_.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QString dropped = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/home/shop/parts/PART1.NC");

    mirelto::ui::TMirelto_Form1 form;
    form.move(100, 100);
    form.show();
    QApplication::processEvents();
    form.grab().save(dir.filePath("main-window.png"));

    form.HandleFileDrop(dropped);
    QApplication::processEvents();
    form.grab().save(dir.filePath("main-window-dropped.png"));

    mirelto::ui::TAboutBox about(&form);
    about.OwnerTop = form.y();
    about.OwnerLeft = form.x();
    about.VersionText = form.VersionText;
    about.show();
    QApplication::processEvents();
    about.grab().save(dir.filePath("about-box.png"));
    return 0;
}
