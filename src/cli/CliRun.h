// The command line's work: convert each path as one run of the window would.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "convert/ConvertFile.h"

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
    bool quiet = false;
    std::string report;  // empty: no report; "-": standard error; else a file
    std::FILE* reportFile = nullptr;  // the file `report` names, opened before any conversion
    bool reportJson = false;
};

// A message on standard error.
void Report(const std::string& text);

// Opens the report file that options.report names, if any; false (with a
// message) when it cannot be written.
bool OpenReportFile(CliOptions& options);

// Converts every path; gives the exit code.
int RunConversions(const CliOptions& options);

}  // namespace mirelto::cli
