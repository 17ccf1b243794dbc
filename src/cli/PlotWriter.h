// --plot: an SVG of the two tool paths of each converted program, drawn
// during its conversion (picture/PathPlot.h) and written once the output is
// in place.
#pragma once

#include <string>

#include "cli/CliOptions.h"
#include "picture/PathPlot.h"

namespace mirelto::cli {

// Command lines that --plot cannot serve: the plot and the program both on
// standard output, or a plot beside an output that is standard output; one
// plot file for several programs.  Gives the message, or "" when fine.
std::string PlotUsageProblem(const CliOptions& options);

// Where the plot of the conversion into `outputPath` goes: by default the
// output's name with ".svg" for its extension.
std::string PlotPathFor(const CliOptions& options, const std::string& outputPath);
std::string DefaultPlotPath(const std::string& outputPath);

// Writes the plot, whole or not at all (WriteSideFile).  Gives "" when
// written or stopped (`stopped` set), else the message naming the file.
std::string WritePlotFile(const std::string& plotPath, const PathPlot& plot, bool* stopped = nullptr);

}  // namespace mirelto::cli
