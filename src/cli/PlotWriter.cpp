#include "cli/PlotWriter.h"

#include <filesystem>

#include "cli/SideFiles.h"
#include "io/ProgramInput.h"

namespace mirelto::cli {

namespace {

constexpr std::string_view kPlotExtension = ".svg";
constexpr SideFileKind kPlot{"plot", DefaultPlotPath};

}  // namespace

std::string PlotUsageProblem(const CliOptions& options) {
    if (std::string problem = SideFileUsageProblem(options, options.plot, kPlot); !problem.empty()) return problem;
    if (options.plot.asked && options.plot.file.empty() && options.output == kStandardStream)
        return MessageText(Msg::SideFileOnStandardOutput, {kPlot.name, kPlot.name});
    if (options.plot.OnStandardOutput() && options.moves.OnStandardOutput())
        return MessageText(Msg::SideFilesOnStandardOutput);
    return "";
}

std::string DefaultPlotPath(const std::string& outputPath) {
    return std::filesystem::path(outputPath).replace_extension(kPlotExtension).string();
}

std::string PlotPathFor(const CliOptions& options, const std::string& outputPath) {
    return SideFilePath(options.plot, kPlot, outputPath);
}

std::string WritePlotFile(const std::string& plotPath, const PathPlot& plot, bool* stopped) {
    return WriteSideFile(plotPath, kPlot, [&](const TextWriter& write) { plot.WriteSvg(write); }, stopped);
}

}  // namespace mirelto::cli
