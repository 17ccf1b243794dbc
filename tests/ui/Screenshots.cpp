// ui-screenshots DIR [DROPPED [PROGRAM]]: saves pictures of the real widgets
// to DIR: the main window before and after a drop, the about box, and the
// review window of PROGRAM (converted in a scratch folder), at its first
// line flagged for a re-seed loss.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include "ScratchReview.h"
#include "run/ConvertFile.h"
#include "ui/AboutBox.h"
#include "ui/MainWindow.h"
#include "ui/ReviewWindow.h"

namespace {


// The review window as "Review…" opens it, scrolled to the first line the
// re-seed changed (or the first line to check).
bool SaveReview(const QString& program, const QString& picture) {
    QTemporaryDir scratch;
    const auto review = mirelto::testing::ReviewInScratch(program, scratch);
    if (review == nullptr) return false;
    mirelto::ui::ReviewWindow window(review, "UTF-8", "UTF-8");
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1100, 760);
    window.show();
    const QAbstractItemModel& checks = *window.Checks->model();
    int group = 0;
    for (int row = 0; row < checks.rowCount(); ++row)
        if (checks.index(row, 0).data().toString().startsWith("[reseed]")) group = row;
    const QModelIndex heading = checks.index(group, 0);
    window.Checks->expand(heading);
    if (checks.rowCount(heading) > 0) window.Checks->setCurrentIndex(checks.index(0, 0, heading));
    QApplication::processEvents();
    return window.grab().save(picture);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QString dropped = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/home/shop/parts/PART1.NC");

    mirelto::ui::MainWindow form;
    form.move(100, 100);
    form.show();
    QApplication::processEvents();
    form.grab().save(dir.filePath("main-window.png"));

    form.HandleFileDrop(dropped);
    QApplication::processEvents();
    form.grab().save(dir.filePath("main-window-dropped.png"));

    mirelto::ui::AboutBox about(&form);
    about.OwnerTop = form.y();
    about.OwnerLeft = form.x();
    about.VersionText = form.VersionText;
    about.show();
    QApplication::processEvents();
    about.grab().save(dir.filePath("about-box.png"));
    if (argc > 3 && !SaveReview(QString::fromLocal8Bit(argv[3]), dir.filePath("review-window.png"))) return 1;
    return 0;
}
