// --moves: the moves of each converted program and of its output, written
// as JSON lines once the output is in place (motion/ProgramMoves.h).
#pragma once

#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "library/ProgramFiles.h"

namespace mirelto::cli {

// Command lines that --moves cannot serve: the moves and the program both on
// standard output, one moves file for several programs, a program or an
// output that cannot be read again.  Gives the message, or "" when fine.
std::string MovesUsageProblem(const CliOptions& options);

// Where the moves of the conversion into `outputPath` go.
std::string MovesPathFor(const CliOptions& options, const std::string& outputPath);

// Writes the moves of a converted program, read as the conversion read it,
// and of its output, whole or not at all (WriteSideFile).  Gives "" when
// written or stopped (`stopped` set), else the message naming the moves file.
std::string WriteMovesFile(const std::string& movesPath, const LibraryFile& file, const InputEncoding& read,
                           const EncodingOptions& encodings, bool* stopped = nullptr);

}  // namespace mirelto::cli
