// path-screenshot PROGRAM LINE PICTURE: saves a picture of the review window
// of PROGRAM (converted in a scratch folder) with its tool paths, input
// line LINE chosen, seen isometrically.  Run under a display with OpenGL
// (scripts/screenshots.sh runs it under Xvfb).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ScratchReview.h"
#include "run/ConvertFile.h"
#include "ui/ReviewWindow.h"

int main(int argc, char** argv) {
    QSurfaceFormat::setDefaultFormat(mirelto::ui::PathViewFormat());
    QApplication app(argc, argv);
    if (argc < 4) return 2;
    const QString program = QString::fromLocal8Bit(argv[1]);
    const long line = std::atol(argv[2]);
    QTemporaryDir scratch;
    const auto review = mirelto::testing::ReviewInScratch(program, scratch);
    if (review == nullptr) return 1;
    mirelto::ui::ReviewWindow window(review, "UTF-8", "UTF-8");
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1500, 820);
    window.show();
    while (!window.Path->Ready()) {
        if (window.Path->Pages->currentWidget() == window.Path->Message) return 1;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    window.Path->IsoButton->click();
    window.ShowInputLine(line);
    // The whole paths, drawn once the view has been still.
    QElapsedTimer still;
    still.start();
    while (still.elapsed() < mirelto::ui::PathView::kStillAfterMs * 2) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return window.grab().save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}
