// review-open FILE: converts FILE as the window does (with its review), then
// prints the seconds from choosing "Review…" until the review window has
// painted its first screen, and the slowest of a few jumps and scrolls
// through the program.  Then, as when "Review…" is chosen while the review
// is still being read: the seconds until the window is up (with its
// progress bar), and until it has filled in.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <cstdio>

#include "run/ConvertFile.h"
#include "ui/ReviewWindow.h"

namespace {


double Seconds(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e9; }

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const std::string input = argv[1], output = input + ".MIN";
    auto review = std::make_shared<mirelto::Review>(input, output);
    mirelto::BlockInterpreter interpreter;
    mirelto::NoProgress progress;
    mirelto::ConvertFile(input, output, interpreter, progress, {"auto", "", "CP1252"}, review.get());

    QElapsedTimer clock;
    clock.start();
    auto* window = new mirelto::ui::ReviewWindow(review, "UTF-8", "UTF-8");
    window->show();
    window->grab();  // the first screen, painted
    const double open = Seconds(clock);

    double slowest = 0;
    QScrollBar* bar = window->Table->verticalScrollBar();
    for (int step : {bar->maximum() / 2, bar->maximum(), bar->maximum() / 3, 0}) {
        clock.restart();
        bar->setValue(step);
        window->Table->viewport()->grab();
        slowest = std::max(slowest, Seconds(clock));
    }
    if (!review->Entries().empty()) {
        clock.restart();
        window->ShowInputLine(review->Entries().back().line);
        window->Table->viewport()->grab();
        slowest = std::max(slowest, Seconds(clock));
    }
    delete window;

    // The review still being read when the window is asked for.
    clock.restart();
    auto* waiting = new mirelto::ui::ReviewWindow(
        std::make_unique<mirelto::ui::ReviewCollector>(input, output, mirelto::EncodingOptions{"auto", "", "CP1252"},
                                                       mirelto::PassOptions{}),
        input, output, {"auto", "", "CP1252"});
    bool filled = false;
    QObject::connect(waiting, &mirelto::ui::ReviewWindow::Filled, [&filled] { filled = true; });
    waiting->show();
    waiting->grab();
    const double up = Seconds(clock);
    while (!filled && waiting->Failure == nullptr) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    waiting->grab();
    const double full = Seconds(clock);
    std::printf("%.3f %.3f %.3f %.3f\n", open, slowest, up, full);
    delete waiting;
    std::remove(output.c_str());
    return 0;
}
