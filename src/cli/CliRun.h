// The command line's work: convert each path as one run of the window would.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "convert/ConvertFile.h"
#include "convert/ProgramFiles.h"

namespace mirelto::cli {

// Exit codes that scripts can rely on.
inline constexpr int kExitConverted = 0;
inline constexpr int kExitFileFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCommentSyntax = 255;  // -1, as the window ends

inline constexpr const char* kVersionText = "mirelto-cli " MIRELTO_VERSION;

struct CliOptions {
    std::vector<std::string> paths;
    std::string output;  // -o: only with a single path; "-" is standard output
    EncodingOptions encodings;
    PassOptions pass;
    ReplaceOptions replace;  // --backup, -n
    bool quiet = false;
    bool verbose = false;  // -v: the encoding of each input
    std::string report;  // empty: no report; "-": standard error; else a file
    std::FILE* reportFile = nullptr;  // the file `report` names, opened before any conversion
    bool reportFileIsNew = false;     // it did not exist before this run
    bool reportJson = false;

    // A library run (-r): every program file under each path.
    bool recursive = false;
    std::string outputDir;              // empty: each output beside its input
    std::vector<std::string> includes;  // globs that replace the usual choice of files
    int jobs = 0;                       // 0: one per core
    std::string summaryJson;            // empty: none
    std::FILE* summaryFile = nullptr;   // the file summaryJson names, opened before any conversion
};

// A message on standard error.
void Report(const std::string& text);

// The files a run reads and writes: every program under the paths with -r,
// else each path named with its output.  Raises InputFileError for a -r
// path that cannot be listed.
std::vector<LibraryFile> FilesOfTheRun(const CliOptions& options);

// Opens the report file and the summary file that the options name, if any;
// false (with a message) when one cannot be written, or when it is a program
// or an output of the run (whatever the path's spelling), or both name one
// file.  A report or summary of an earlier run that -r chose as a program
// leaves `files`.
bool OpenReportFiles(CliOptions& options, std::vector<LibraryFile>& files);
// Puts the whole content into a file opened by OpenReportFiles, in place of
// what it held.
bool ReplaceContent(std::FILE* file, const std::string& content);

// Converts every file named on the command line; gives the exit code.
int RunConversions(const CliOptions& options, const std::vector<LibraryFile>& files);

}  // namespace mirelto::cli
