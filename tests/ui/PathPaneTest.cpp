// The review window's path pane, drawn for real (Mesa's software OpenGL
// under Xvfb): pixels read back from the view, the rows and moves chosen on
// either side, the toggles, the slider.  Without OpenGL (the offscreen
// platform) only noOpenGL runs.
#include <QApplication>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScreen>
#include <QtTest>

#include "TestFiles.h"
#include "run/ConvertFile.h"
#include "ui/ReviewWindow.h"

using mirelto::Dialect;
using mirelto::ui::PathColours;
using mirelto::ui::ReviewModel;
using mirelto::ui::ReviewWindow;
using mirelto::ui::ViewSide;

namespace {

// A feed along Y (line 6), a half circle round (80, 80) and, at its end, a
// G53 retract that the OSP control makes down onto the part (line 9, unsafe).
const QByteArray kProgram =
    "%\nO1000\nG90G54G00X0.Y0.Z5.\nG01X100.F100\nG01Z-1.\nG01Y80.\nG03X60.Y80.I-20.J0\nG00Z50.\nG53G00Z-50.\n"
    "M30\n%\n";
constexpr long kFeedLine = 6, kUnsafeLine = 9, kDownLine = 5;
const QVector3D kFeedMiddle(100, 40, -1);
const QVector3D kArcTop(80, 100, -1);

bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
}

// Whether a pixel within `reach` of `at` in the picture has the colour.
bool ColourNear(const QImage& picture, QPointF at, const QColor& colour, int reach = 2) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint p(int(std::lround(at.x())) + dx, int(std::lround(at.y())) + dy);
            if (picture.rect().contains(p) && Near(picture.pixelColor(p), colour)) return true;
        }
    return false;
}

}  // namespace

class PathPaneTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<ReviewWindow> window_;

    QImage Picture() { return window_->Path->View->grabFramebuffer(); }
    QPointF At(const QVector3D& point) { return window_->Path->View->ScreenPoint(point); }
    // The paths shown, whole: the view starts with its reduced paths.
    bool WaitForPaths() {
        if (!QTest::qWaitFor([this] { return window_->Path->Ready(); })) return false;
        return QTest::qWaitFor([this] { return !window_->Path->View->IsMoving(); });
    }
    long CurrentLine() { return window_->Table->currentIndex().data(ReviewModel::InputLineRole).toLongLong(); }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        const QString input = dir_.filePath("P.NC");
        mirelto::ui::testing::WriteAll(input, kProgram);
        auto review = std::make_shared<mirelto::Review>(input.toStdString(), (input + ".MIN").toStdString());
        mirelto::BlockInterpreter interpreter;
        mirelto::NoProgress progress;
        mirelto::ConvertFile(review->InputPath(), review->OutputPath(), interpreter, progress, {}, review.get());
        window_ = std::make_unique<ReviewWindow>(review, "UTF-8", "UTF-8");
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        window_->resize(1200, 700);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    // The share of the view the whole path fills, across or up, whichever is more.
    double FilledShare() {
        auto* view = window_->Path->View;
        const mirelto::PathBox& box = view->Scene()->Bounds();
        QRectF seen;
        for (int corner = 0; corner < 8; ++corner) {
            const QVector3D at(corner & 1 ? box.high[0] : box.low[0], corner & 2 ? box.high[1] : box.low[1],
                               corner & 4 ? box.high[2] : box.low[2]);
            const QPointF p = view->ScreenPoint(at);
            seen = seen.isNull() ? QRectF(p, QSizeF(0.001, 0.001)) : seen.united(QRectF(p, QSizeF(0.001, 0.001)));
        }
        return std::max(seen.width() / view->width(), seen.height() / view->height());
    }

    // The review window's smallest size fits the screen it is on: the test
    // runs on a 1366 x 768 screen, and on 1920 x 1080 at a scale of 2 too.
    void fitsTheScreen() {
        QVERIFY(WaitForPaths());
        const QSize smallest = window_->minimumSizeHint().expandedTo(window_->minimumSize());
        const QRect screen = window_->screen()->availableGeometry();
        QVERIFY2(smallest.width() <= screen.width() && smallest.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1 x %2 on %3 x %4")
                                .arg(smallest.width()).arg(smallest.height()).arg(screen.width()).arg(screen.height())));
    }

    // The legend says where each path goes, axis by axis, arcs' bulges too.
    void extentsInTheLegend() {
        QVERIFY(WaitForPaths());
        // The half circle reaches Y100 between its ends at Y80; the OSP
        // program goes down to Z-50 of the work where the FANUC one stays
        // above Z-1.
        QTRY_VERIFY(window_->Path->View->ScaleText().endsWith(QStringLiteral(" mm")));  // a program in mm
        QCOMPARE(window_->Path->Extents->text(),
                 QStringLiteral("<small>FANUC: X 0.000 … 100.000 · Y 0.000 … 100.000 · Z -1.000 … 50.000 and Z home<br>"
                                "OSP: X 0.000 … 100.000 · Y 0.000 … 100.000 · Z -50.000 … 50.000 and Z home (mm)</small>"));
    }

    // An inch program's tool place and scale are in inches.
    void inchesInInches() {
        const QString input = dir_.filePath("I.NC");
        mirelto::ui::testing::WriteAll(input, "G20G90G54G00X0.Y0.Z1.\nG01X2.5F10.\nM30\n");
        auto review = std::make_shared<mirelto::Review>(input.toStdString(), (input + ".MIN").toStdString());
        mirelto::BlockInterpreter interpreter;
        mirelto::NoProgress progress;
        mirelto::ConvertFile(review->InputPath(), review->OutputPath(), interpreter, progress, {}, review.get());
        window_ = std::make_unique<ReviewWindow>(review, "UTF-8", "UTF-8");
        window_->resize(1200, 700);
        window_->show();
        QVERIFY(WaitForPaths());
        window_->Path->Play->setValue(window_->Path->Play->maximum());
        QCOMPARE(window_->Path->PlayLabel->text(), QStringLiteral("up to line 2, X2.5000 Y0.0000 Z1.0000 in"));
        QTRY_VERIFY(window_->Path->View->ScaleText().endsWith(QStringLiteral(" in")));
    }

    // The review opens with the whole path filling the pane, and a resize
    // fits it again, until the user moves the view.
    void fitsThePaneOnOpenAndOnResize() {
        QVERIFY(WaitForPaths());
        QVERIFY2(FilledShare() > 0.85, qPrintable(QString::number(FilledShare())));
        window_->resize(900, 560);
        QTRY_VERIFY2(FilledShare() > 0.85, qPrintable(QString::number(FilledShare())));
        auto* view = window_->Path->View;
        QWheelEvent wheel(QPointF(view->width() / 2.0, view->height() / 2.0), view->mapToGlobal(QPointF(10, 10)),
                          QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        const double zoomed = view->MmPerPixel();
        window_->resize(1200, 700);
        QTest::qWait(100);
        QCOMPARE(view->MmPerPixel(), zoomed);
    }

    // After Top and Fit the feed along Y shows in the OSP colour, drawn over
    // the FANUC path; each toggle takes its path away.
    void drawnFromTheTop() {
        QVERIFY(WaitForPaths());
        auto* view = window_->Path->View;
        window_->Path->TopButton->click();
        window_->Path->FitButton->click();
        QVERIFY(ColourNear(Picture(), At(kFeedMiddle), PathColours::Osp()));
        QVERIFY(!ColourNear(Picture(), At(kFeedMiddle + QVector3D(20, 0, 0)), PathColours::Osp()));
        QVERIFY2(ColourNear(Picture(), At(kArcTop), PathColours::Osp()), "the arc drawn round, not as its chord");

        window_->Path->OspShown->setChecked(false);
        QVERIFY(!view->PathShown(Dialect::Osp));
        QVERIFY(ColourNear(Picture(), At(kFeedMiddle), PathColours::Fanuc()));
        window_->Path->FanucShown->setChecked(false);
        QVERIFY(!ColourNear(Picture(), At(kFeedMiddle), PathColours::Fanuc()));
        QVERIFY(!ColourNear(Picture(), At(kFeedMiddle), PathColours::Osp()));
    }

    // From the front the unsafe retract shows in its colour, dashed (a rapid).
    void theUnsafeBlockInItsColour() {
        QVERIFY(WaitForPaths());
        window_->Path->FrontButton->click();
        const QImage picture = Picture();
        int red = 0;
        const QPointF top = At({60, 80, 45}), bottom = At({60, 80, 5});
        for (int y = int(top.y()); y <= int(bottom.y()); ++y)
            red += ColourNear(picture, {top.x(), double(y)}, PathColours::Unsafe(), 1) ? 1 : 0;
        QVERIFY2(red > 5, "the retract is drawn in the unsafe colour");
        QVERIFY2(red < int(bottom.y() - top.y()), "with gaps between its dashes");
        // Thick, so that it is seen at first sight: red a pixel and a half beside its middle.
        int beside = 0;
        for (int y = int(top.y()); y <= int(bottom.y()); ++y)
            beside += ColourNear(picture, {top.x() + 1.5, double(y)}, PathColours::Unsafe(), 0) ? 1 : 0;
        QVERIFY2(beside > 5, qPrintable(QString::number(beside)));
        // With the OSP path hidden, nothing is red: the FANUC path shows what
        // the machine should do.
        window_->Path->OspShown->setChecked(false);
        const QImage fanucOnly = Picture();
        bool anyRed = false;
        for (int y = 0; y < fanucOnly.height() && !anyRed; ++y)
            for (int x = 0; x < fanucOnly.width() && !anyRed; ++x)
                anyRed = Near(fanucOnly.pixelColor(x, y), PathColours::Unsafe());
        QVERIFY(!anyRed);
        window_->Path->OspShown->setChecked(true);

        // The unsafe block chosen is marked where the OSP tool ends it, with
        // both programs' ends; a safe block chosen takes the mark away.
        window_->ShowInputLine(kUnsafeLine);
        auto* view = window_->Path->View;
        QCOMPARE(view->MarkText(),
                 QString::fromUtf8("G53 passed through: OSP: Z-50.000 in G15H1 \u2190 FANUC: Z home -50.000"));
        // The mark is painted over the view: it shows in the widget's picture.
        QVERIFY(ColourNear(view->grab().toImage(), At({60, 80, -50}), PathColours::Unsafe(), 1));
        window_->ShowInputLine(kFeedLine);
        QVERIFY(view->MarkText().isEmpty());
    }

    // A row chosen in the table draws its block over the paths and brings
    // it into view; a click on a move chooses its row.
    void rowToMoveAndMoveToRow() {
        QVERIFY(WaitForPaths());
        auto* view = window_->Path->View;
        window_->Path->TopButton->click();
        // Zoomed in on a corner, far from the feed.
        QWheelEvent closer(QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)), {}, {0, 1500}, Qt::NoButton, {},
                           Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &closer);
        QVERIFY(!view->rect().contains(At(kFeedMiddle).toPoint()));

        window_->ShowInputLine(kFeedLine);
        QCOMPARE(view->SelectedLine(), kFeedLine);
        QVERIFY(view->rect().contains(At(kFeedMiddle).toPoint()));
        QVERIFY(ColourNear(Picture(), At(kFeedMiddle), PathColours::Selected()));
        // On the FANUC path the chosen line is pale: it shows alone when the OSP path is hidden.
        window_->Path->OspShown->setChecked(false);
        QVERIFY(ColourNear(Picture(), At(kFeedMiddle), PathColours::SelectedFanuc()));
        QVERIFY(!ColourNear(Picture(), At(kFeedMiddle), PathColours::Selected()));
        window_->Path->OspShown->setChecked(true);
        window_->ShowInputLine(kFeedLine + 1);  // the arc
        QVERIFY(!ColourNear(Picture(), At(kFeedMiddle), PathColours::Selected()));

        // The feed down is along the depth of the top view: choosing it turns
        // the view so that the move shows.
        window_->Table->setCurrentIndex(window_->Model->index(window_->Model->RowOfInputLine(kDownLine), 0));
        QCOMPARE(view->SelectedLine(), kDownLine);
        QVERIFY((At({100, 0, 5}) - At({100, 0, -1})).manhattanLength() > 10);

        window_->Path->TopButton->click();
        QTest::mouseClick(view, Qt::LeftButton, {}, At(kFeedMiddle).toPoint());
        QCOMPARE(view->SelectedLine(), kFeedLine);
        QCOMPARE(CurrentLine(), kFeedLine);
        // The move clicked is said: its kind, its ends, its length.
        QCOMPARE(window_->Path->Picked->text(),
                 QStringLiteral("line 6, OSP: feed from X100.000 Y0.000 Z-1.000 to X100.000 Y80.000 Z-1.000, 80.000 mm"));
        QVERIFY(window_->Table->selectionModel()->isRowSelected(window_->Model->RowOfInputLine(kFeedLine), {}));
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3, 3));  // nothing there: the row stays
        QCOMPARE(CurrentLine(), kFeedLine);
        // A click on the top of the half circle, away from its chord, finds the arc.
        QTest::mouseClick(view, Qt::LeftButton, {}, At(kArcTop).toPoint());
        QCOMPARE(view->SelectedLine(), kFeedLine + 1);

        // The move under the resting mouse is said.
        QTest::mouseMove(view, At(kFeedMiddle).toPoint());
        QTRY_VERIFY(window_->Path->Hovered->text().startsWith(QStringLiteral("Under the mouse: line 6, OSP: feed")));

        // Measure: two clicks, the distance between the ends of their moves.
        window_->Path->MeasureButton->click();
        QTest::mouseClick(view, Qt::LeftButton, {}, At(kFeedMiddle).toPoint());
        QCOMPARE(window_->Path->Picked->text(), QStringLiteral("Measure: from X100.000 Y80.000 Z-1.000; click the second move."));
        QTest::mouseClick(view, Qt::LeftButton, {}, At(kArcTop).toPoint());
        QCOMPARE(window_->Path->Picked->text(),
                 QString::fromUtf8("Measure: 40.000 mm (\u0394X -40.000, \u0394Y 0.000, \u0394Z 0.000)"));
        window_->Path->MeasureButton->click();
    }

    // The slider shows the path up to a line, with that line's row chosen.
    void playThrough() {
        QVERIFY(WaitForPaths());
        auto* pane = window_->Path;
        pane->TopButton->click();
        // The steps are the blocks that move: not "%", "O1000" or M30.
        const std::vector<long>& lines = pane->PlayLines();
        QCOMPARE(pane->Play->maximum(), static_cast<int>(lines.size()));
        QCOMPARE(lines, (std::vector<long>{3, 4, 5, 6, 7, 8, 9}));
        const int downBlock = static_cast<int>(std::find(lines.begin(), lines.end(), kDownLine) - lines.begin());
        pane->Play->setValue(downBlock + 1);
        QCOMPARE(pane->View->PlayLine(), kDownLine);
        QCOMPARE(CurrentLine(), kDownLine);
        QVERIFY(!ColourNear(Picture(), At(kFeedMiddle), PathColours::Osp()));
        QVERIFY(!ColourNear(Picture(), At(kFeedMiddle), PathColours::Selected()));
        QTest::keyClick(pane->Play, Qt::Key_Right);
        QCOMPARE(pane->View->PlayLine(), kFeedLine);
        // Where the tool stands is said beside the line.
        QCOMPARE(pane->PlayLabel->text(), QStringLiteral("up to line 6, X100.000 Y80.000 Z-1.000 mm"));
        QCOMPARE(CurrentLine(), kFeedLine);
        // The feed drawn now, as the chosen line, and the tool at its end.
        QVERIFY(ColourNear(Picture(), At(kFeedMiddle), PathColours::Selected()));
        QVERIFY(ColourNear(Picture(), At({100, 80, -1}) + QPointF(0, -6), PathColours::Tool()));
        QVERIFY(!ColourNear(Picture(), At({100, 0, -1}) + QPointF(0, -6), PathColours::Tool()));
        // Page Down goes forward through the program, Page Up back.
        const int before = pane->Play->value();
        QTest::keyClick(pane->Play, Qt::Key_PageDown);
        QCOMPARE(pane->Play->value(), std::min(pane->Play->maximum(), before + pane->Play->pageStep()));
        QTest::keyClick(pane->Play, Qt::Key_PageUp);
        QCOMPARE(pane->Play->value(), std::max(0, std::min(pane->Play->maximum(), before + pane->Play->pageStep()) -
                                                      pane->Play->pageStep()));
        QTest::keyClick(pane->Play, Qt::Key_Home);
        QCOMPARE(pane->View->PlayLine(), 0L);

        // Play steps on by itself to the end, and stops there; Pause holds.
        pane->Playing->click();
        QTRY_VERIFY(pane->Play->value() >= 2);
        pane->Playing->click();
        const int held = pane->Play->value();
        QTest::qWait(400);
        QCOMPARE(pane->Play->value(), held);
        pane->Playing->click();
        QTRY_COMPARE(pane->Play->value(), pane->Play->maximum());
        QTRY_VERIFY(!pane->Playing->isChecked());
    }

    // The split between the programs and the paths is the one last chosen.
    void theSplitIsRemembered() {
        auto* splitter = window_->findChild<QSplitter*>("PathSplitter");
        QVERIFY(splitter != nullptr);
        splitter->setSizes({800, 380});
        const QList<int> chosen = splitter->sizes();
        emit splitter->splitterMoved(chosen.front(), 1);
        cleanup();
        init();
        QTRY_COMPARE(window_->findChild<QSplitter*>("PathSplitter")->sizes(), chosen);  // once laid out
    }

    // Without OpenGL the pane says why, and the rest of the review works.
    void noOpenGL() {
        if (mirelto::ui::PathViewAvailable(nullptr)) QSKIP("OpenGL is available here");
        QTRY_VERIFY(window_->Path->Pages->currentWidget() == window_->Path->Message);
        QVERIFY(window_->Path->Message->text().contains("cannot be drawn"));
        QVERIFY(!window_->Path->Play->isEnabled());
        window_->ShowInputLine(kFeedLine);
        QCOMPARE(CurrentLine(), kFeedLine);
    }
};

int main(int argc, char** argv) {
    QSurfaceFormat::setDefaultFormat(mirelto::ui::PathViewFormat());
    QApplication app(argc, argv);
    PathPaneTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PathPaneTest.moc"
