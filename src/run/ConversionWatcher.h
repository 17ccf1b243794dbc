// The watcher a conversion runs with, for whatever the run asked of it: the
// review, the motion check's counts, the plot of the tool paths.
#pragma once

#include <memory>
#include <string>

#include "picture/PathPlot.h"
#include "review/Review.h"

namespace mirelto {

// The review when there is one, else a motion check made here (kept in
// `check`) when the counts or the plot need one, else none.  The plot, when
// there is one, watches whichever check runs.
PassWatcher* ConversionWatcher(Review* review, bool checkMotion, PathPlot* plot, std::unique_ptr<MotionCheck>& check);

// The plot's title for a program: its file name, or "standard input".
std::string PlotTitle(const std::string& inputPath);

}  // namespace mirelto
