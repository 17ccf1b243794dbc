// A whole program library in one run (-r): every program file under each
// path, converted in parallel, then a summary.
//
// One bad file never stops the others: its message goes to standard error
// when it fails, and again into the summary.  A stop signal ends the run
// cleanly: finished outputs stay, the files in progress leave nothing, and
// the summary lists what was not converted.
#pragma once

#include "cli/CliRun.h"

namespace mirelto::cli {

// Converts `files` (found by FilesOfTheRun).  Gives the exit code: 0 all
// converted, 1 any failed (or the report or summary could not be written),
// 128 + the signal when stopped.
int RunLibrary(CliOptions& options, std::vector<LibraryFile> files);

}  // namespace mirelto::cli
