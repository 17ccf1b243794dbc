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

// Gives the exit code: 0 all converted, 1 any failed, 2 a path that cannot
// be listed, 128 + the signal when stopped.
int RunLibrary(CliOptions& options);

}  // namespace mirelto::cli
