// Files written for each conversion besides its output (--moves, --plot):
// where they go, the command lines that cannot have them, and how they are
// written.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cli/CliOptions.h"

namespace mirelto::cli {

using TextWriter = std::function<void(std::string_view)>;

// A kind of side file: its name on the command line and in messages
// ("moves", "plot"), and where it goes beside an output by default.
struct SideFileKind {
    const char* name;
    std::string (*beside)(const std::string& outputPath);
};

// Command lines that the side file cannot serve: it and the converted
// program both on standard output, one file for several programs.  Gives
// the message, or "" when fine.
std::string SideFileUsageProblem(const CliOptions& options, const SideFile& side, const SideFileKind& kind);

// Where the side file of the conversion into `outputPath` goes.
std::string SideFilePath(const SideFile& side, const SideFileKind& kind, const std::string& outputPath);

// Writes the file at `path` ("-": standard output) with what `produce`
// hands its writer, whole or not at all (io/WholeFile): a failure leaves
// what was at `path` as it was.  Gives "" when written, else the message
// naming the file.  A ConversionError that `produce` raises (a program that
// could not be read again) is that message.  A stop signal ends the writing
// with nothing written and no message, and sets `stopped` when given: the
// run says it stopped.
std::string WriteSideFile(const std::string& path, const SideFileKind& kind,
                          const std::function<void(const TextWriter&)>& produce, bool* stopped = nullptr);

}  // namespace mirelto::cli
