// path-orbit FILE: converts FILE as the window does (with its review), opens
// the review window under a real OpenGL display, and prints the seconds
// until its path pane shows the path, the frames of a scripted orbit (the
// worst and the median, drawn reduced as a moving view draws them), the
// frame drawn once the view is still, the time a click takes to find its
// move, and the memory: the scene's own bytes,
// what OpenGL adds to the resident size once it holds the path and has
// drawn it whole, what the window with its path adds, and the peak.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "run/ConvertFile.h"
#include "ui/ReviewWindow.h"

namespace {

constexpr int kOrbitFrames = 120;
constexpr int kClicks = 9;

double Seconds(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e9; }

// A field of /proc/self/status ("VmRSS", "VmHWM"), in MiB.
double StatusMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QSurfaceFormat::setDefaultFormat(mirelto::ui::PathViewFormat());
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const std::string input = argv[1], output = input + ".MIN";
    auto review = std::make_shared<mirelto::Review>(input, output);
    {
        mirelto::BlockInterpreter interpreter;
        mirelto::NoProgress progress;
        mirelto::ConvertFile(input, output, interpreter, progress, {"auto", "", "CP1252"}, review.get());
    }
    const double before = StatusMiB("VmRSS");

    QElapsedTimer clock;
    clock.start();
    auto* window = new mirelto::ui::ReviewWindow(review, "UTF-8", "UTF-8");
    window->resize(1400, 800);
    window->show();
    // Waits in an event loop, as the window does: a loop that polls would
    // take the core the path is built on.
    if (!window->Path->Ready()) {
        QEventLoop settled;
        QObject::connect(window->Path, &mirelto::ui::PathPane::Settled, &settled, &QEventLoop::quit);
        settled.exec();
    }
    if (!window->Path->Ready()) {
        std::fprintf(stderr, "%s\n", window->Path->Message->text().toUtf8().constData());
        return 1;
    }
    const double built = Seconds(clock);
    const double settledMiB = StatusMiB("VmRSS");
    mirelto::ui::PathView* view = window->Path->View;
    view->grabFramebuffer();  // the first frame, drawn (reduced, as the view starts moving)
    const double shown = Seconds(clock);
    QThread::msleep(mirelto::ui::PathView::kStillAfterMs + 50);
    QApplication::processEvents();
    view->grabFramebuffer();  // the whole path
    const double whole = Seconds(clock);
    const double drawnMiB = StatusMiB("VmRSS");

    std::vector<double> frames;
    view->ViewFrom(mirelto::ui::ViewSide::Iso);
    for (int frame = 0; frame < kOrbitFrames; ++frame) {
        clock.restart();
        view->Orbit(6, frame % 40 < 20 ? 1.5 : -1.5);
        view->grabFramebuffer();
        frames.push_back(Seconds(clock) * 1000);
    }
    QThread::msleep(mirelto::ui::PathView::kStillAfterMs + 50);
    QApplication::processEvents();
    clock.restart();
    view->grabFramebuffer();
    const double still = Seconds(clock) * 1000;

    // A click on the view: the move nearest a point, from the middle out to a corner.
    std::vector<double> clicks;
    for (int k = 0; k < kClicks; ++k) {
        const QPoint at(view->width() / 2 + k * view->width() / (2 * kClicks), view->height() / 2 - k * view->height() / (2 * kClicks));
        clock.restart();
        view->LineAt(at);
        clicks.push_back(Seconds(clock) * 1000);
    }
    std::sort(clicks.begin(), clicks.end());

    std::sort(frames.begin(), frames.end());
    std::printf("path built after %.2f s, shown (reduced) after %.2f s, whole after %.2f s\n", built, shown, whole);
    std::printf("click: %d points, worst %.1f ms, median %.1f ms\n", kClicks, clicks.back(), clicks[clicks.size() / 2]);
    std::printf("orbit: %d frames, worst %.1f ms, median %.1f ms; still frame %.1f ms\n", kOrbitFrames,
                frames.back(), frames[frames.size() / 2], still);
    std::printf("memory: the scene %.0f MiB of vertices; OpenGL's copy and the first whole frame +%.0f MiB "
                "resident; the window with its path +%.0f MiB; peak %.0f MiB\n",
                static_cast<double>(view->Scene()->Bytes()) / (1 << 20), drawnMiB - settledMiB, drawnMiB - before,
                StatusMiB("VmHWM"));
    std::printf("vertices: FANUC %zu (reduced %zu), OSP %zu (reduced %zu)\n",
                view->Scene()->Vertices(mirelto::Dialect::Fanuc).size(),
                view->Scene()->Reduced(mirelto::Dialect::Fanuc).size(),
                view->Scene()->Vertices(mirelto::Dialect::Osp).size(),
                view->Scene()->Reduced(mirelto::Dialect::Osp).size());
    delete window;
    std::remove(output.c_str());
    return 0;
}
