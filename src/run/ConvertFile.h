// Converting one file: its input opened once and its encoding chosen, the
// pass run over every line with the progress shown and a stop polled, and
// the output written to a temporary file that takes the place of the target
// only when whole (or streamed to standard output, a device or a FIFO).
#pragma once

#include <atomic>
#include <string>

#include "convert/ConversionPass.h"
#include "convert/PassWatcher.h"
#include "interp/BlockInterpreter.h"
#include "io/EncodingDetection.h"
#include "io/OutputReplace.h"
#include "run/PassProgress.h"

namespace mirelto {

// Whether the output goes to a stream (standard output, a device, a FIFO),
// written as the lines come, rather than to a file replaced whole.
bool OutputIsStream(const std::string& outputPath);

// "i/N".
std::string ProgressText(long index, long count);

// The message a front end gives when a program has been converted.
std::string CompletionMessage(const std::string& outputPath);

// Skipped: the output existed and no-clobber kept it; nothing was written.
enum class ConvertOutcome { Completed, Aborted, Skipped };

// Converts the file at inputPath into outputPath.  The interpreter is reset
// first, and the rules start from their start state, so that a result never
// depends on what an earlier pass (a failed one included) left behind.
// Gives Completed once the output is in place (the front end then gives
// CompletionMessage), Aborted when `progress` called the pass off.  Raises a
// ConversionError, with file and line where they apply, on any failure;
// after a failure or an abort nothing is written.
//
// "-" as inputPath is standard input; it, and any input that is not a
// regular file, is read only once.  "-" as outputPath is standard output,
// written as the lines are made: there, a failure comes after the lines
// before the failing one have gone out.  `replace` says what becomes of an
// existing output file (Skipped: no-clobber kept it, nothing was read).
ConvertOutcome ConvertFile(const std::string& inputPath, const std::string& outputPath, BlockInterpreter& interpreter,
                           PassProgress& progress, const EncodingOptions& encodings = {}, PassWatcher* watcher = nullptr,
                           const PassOptions& options = {}, const ReplaceOptions& replace = {});

// The pass of ConvertFile over the file for its review alone: nothing is
// written.  Run beside a conversion (on another thread, with its own
// interpreter), it gives the review at no cost to the conversion's time.
// `cancelled` is polled before every line.  Failures are raised as by
// ConvertFile.
ConvertOutcome ReviewFile(const std::string& inputPath, PassWatcher& review, const EncodingOptions& encodings,
                          const PassOptions& options, const std::atomic<bool>& cancelled);
// The same, telling `progress` how far it got and asking it whether to stop.
ConvertOutcome ReviewFile(const std::string& inputPath, PassWatcher& review, const EncodingOptions& encodings,
                          const PassOptions& options, PassProgress& progress);

// The same conversion of a program held in memory, with a new interpreter;
// gives the bytes the output file would hold.  `name` stands for the file in
// messages.
// `used`, when given, receives the input encoding.
std::string ConvertBytes(std::string_view bytes, const std::string& name, const EncodingOptions& encodings = {},
                         const PassOptions& options = {}, InputEncoding* used = nullptr);

}  // namespace mirelto
