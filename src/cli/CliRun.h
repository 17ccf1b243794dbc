// The command line's work: convert each path as one run of the window would.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "library/ProgramFiles.h"

namespace mirelto::cli {

// The files a run reads and writes: every program under the paths with -r,
// else each path named with its output.  Raises InputFileError for a -r
// path that cannot be listed.
std::vector<LibraryFile> FilesOfTheRun(const CliOptions& options);

// Opens the report file and the summary file that the options name, if any;
// false (with a message) when one cannot be written, or when it, the moves
// or the plot is a program, an output or an output's coming backup of the
// run (whatever the path's spelling, a hard link included), or two name one
// file.
bool OpenReportFiles(CliOptions& options, const std::vector<LibraryFile>& files);
// Puts the whole content into a file opened by OpenReportFiles, in place of
// what it held.
bool ReplaceContent(std::FILE* file, const std::string& content);

// Converts every file named on the command line; gives the exit code.
int RunConversions(const CliOptions& options, const std::vector<LibraryFile>& files);

}  // namespace mirelto::cli
