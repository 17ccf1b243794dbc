// The command line's work: convert each path as one run of the window would.
#pragma once

#include <string>
#include <vector>

#include "convert/ConvertFile.h"

namespace mirelto::cli {

// Exit codes that scripts can rely on.
inline constexpr int kExitConverted = 0;
inline constexpr int kExitFileFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCommentSyntax = 255;  // -1, as the window ends

inline constexpr const char* kVersionText = "Ver1.5";

struct CliOptions {
    std::vector<std::string> paths;
    std::string output;  // -o: only with a single path; "-" is standard output
    EncodingOptions encodings;
    PassOptions pass;
    bool quiet = false;
    bool verbose = false;  // -v: the encoding of each input
    std::string report;  // empty: no report; "-": standard error; else a file
    bool reportJson = false;
};

// A message on standard error.
void Report(const std::string& text);

// Converts every path; gives the exit code.
int RunConversions(const CliOptions& options);

}  // namespace mirelto::cli
