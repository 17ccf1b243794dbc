// The review window's path pane: the 3D view of the two tool paths
// (ui/PathView.h) with its view buttons, a toggle for each program's path,
// the legend, and a slider that plays the path through line by line.
//
// The scene is built on a worker thread from the review's two files
// (picture/ReviewPath.h); a progress bar stands in for the view until it is
// ready.  Where OpenGL cannot be had, or the files cannot be read, the pane
// says so in a sentence and the rest of the review goes on without it.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "review/Review.h"
#include "ui/PathView.h"

namespace mirelto::ui {

class PathPane : public QWidget {
    Q_OBJECT

public:
    // Starts building the scene of the review's two files, read in their
    // encodings.
    PathPane(std::shared_ptr<const Review> review, std::string inputEncoding, std::string outputEncoding,
             QWidget* parent = nullptr);
    // Calls the build off and waits for its thread.
    ~PathPane() override;

    // The input lines of the blocks that move, in order: the slider's steps.
    const std::vector<long>& PlayLines() const { return playLines_; }

    // Whether the paths are drawn (false while building, or when they cannot be).
    bool Ready() const { return Pages->currentWidget() == View && View != nullptr; }

    PathView* View = nullptr;  // null where OpenGL cannot be had
    QStackedWidget* Pages;
    QProgressBar* Progress;
    QLabel* Message;           // why the path is not drawn
    QToolButton *TopButton, *FrontButton, *SideButton, *IsoButton, *FitButton;
    QCheckBox *FanucShown, *OspShown;
    // While down, two clicks on the paths measure between the ends of the
    // moves picked; Picked says the distance.
    QToolButton* MeasureButton;
    // 0: the whole path; n: the path up to the n-th block that moves
    // (PlayLines); Playing steps it on by itself.
    QSlider* Play;
    QToolButton* Playing;
    QLabel* PlayLabel;
    QLabel* Extents;  // where each path goes, axis by axis
    QLabel* Picked;   // the move last clicked: its line, kind, ends and length
    QLabel* Hovered;  // the move under the resting mouse

public slots:
    // The row of input line `line` was chosen: its block is drawn over the
    // paths and brought into view.
    void ShowLine(long line);

signals:
    // A move was clicked, or the slider stopped at a block: its input line.
    void LineChosen(long line);
    // The scene is drawn, or will never be (Message says why).
    void Settled();

private:
    QWidget* BuildControls();
    QWidget* BuildLegend();
    void StartBuild(std::shared_ptr<const Review> review, std::string inputEncoding, std::string outputEncoding);
    void Built(std::shared_ptr<const PathScene> scene, const QString& failure);
    void Unavailable(const QString& why);
    void PlayTo(int block);

    std::atomic<bool> cancelled_{false};
    std::atomic<long> linesRead_{0};
    long lineCount_ = 0;
    std::thread worker_;
    QTimer progressTimer_;
    long chosen_ = 0;  // the line this pane itself last chose
    std::shared_ptr<const Review> review_;  // for the marks of the unsafe blocks chosen
    std::optional<std::array<float, 3>> measureFrom_;  // the first point of a measure, once clicked
    void Measure(const PathView::Pick& pick);
    std::vector<long> playLines_;
    QTimer playTimer_;  // steps the slider on while Playing is down
};

}  // namespace mirelto::ui
