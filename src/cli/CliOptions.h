// What the command line asked for, and what it answers with: its options,
// its exit codes, and its messages on standard error.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "convert/ConversionPass.h"
#include "io/EncodingDetection.h"
#include "io/OutputReplace.h"
#include "util/Messages.h"

namespace mirelto::cli {

inline constexpr const char* kVersionText = "mirelto-cli " MIRELTO_VERSION;

// A file written for each conversion besides its output: --moves, --plot.
struct SideFile {
    bool asked = false;
    std::string file;  // empty: beside each output; "-": standard output; else a file

    bool OnStandardOutput() const { return asked && file == "-"; }
};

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
    bool reportJson = false;
    bool checkMotion = false;  // the motion check's counts, and exit 3 on an unsafe block
    SideFile moves;  // --moves: the moves of each program and its output as JSON lines
    SideFile plot;   // --plot: an SVG of the two tool paths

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
// Lines for standard error as they are, each named by its own place.
void ReportLines(const std::string& lines);

}  // namespace mirelto::cli
