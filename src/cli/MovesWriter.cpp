#include "cli/MovesWriter.h"

#include "cli/SideFiles.h"
#include "io/ProgramInput.h"
#include "motion/ProgramMoves.h"
#include "util/FileIo.h"

namespace mirelto::cli {

namespace {

constexpr SideFileKind kMoves{"moves", DefaultMovesPath};

// Standard input or output, a pipe, a FIFO or a device: read only once.
bool ReadOnce(const std::string& path) { return path == kStandardStream || IsStreamPath(path); }

}  // namespace

std::string MovesUsageProblem(const CliOptions& options) {
    if (std::string problem = SideFileUsageProblem(options, options.moves, kMoves); !problem.empty()) return problem;
    if (!options.moves.asked) return "";
    if (!options.output.empty() && ReadOnce(options.output)) return MessageText(Msg::MovesNeedFiles);
    if (!options.recursive)
        for (const std::string& path : options.paths)
            if (ReadOnce(path)) return MessageText(Msg::MovesNeedFiles);
    return "";
}

std::string MovesPathFor(const CliOptions& options, const std::string& outputPath) {
    return SideFilePath(options.moves, kMoves, outputPath);
}

std::string WriteMovesFile(const std::string& movesPath, const LibraryFile& file, const InputEncoding& read,
                           const EncodingOptions& encodings, bool* stopped) {
    return WriteSideFile(
        movesPath, kMoves,
        [&](const TextWriter& write) { WriteConversionMoves(file.input, file.output, read, encodings, write); },
        stopped);
}

}  // namespace mirelto::cli
