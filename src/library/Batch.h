// Many programs converted side by side: a whole program library.
//
// Each file gets its own interpreter and its own rule state, exactly as when
// it is converted alone, so its output bytes are the same.  A file that fails
// is marked with its message and the others go on.  A stop request is seen by
// every conversion in progress at its next line: those files are abandoned
// like an abort (no partial output, no temporary file) and the files not yet
// started are left as they are.
#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picture/PathPlot.h"
#include "review/Review.h"
#include "run/ConvertFile.h"
#include "library/ProgramFiles.h"

namespace mirelto {

// Skipped: its output existed and no-clobber kept it.
enum class BatchStatus { Waiting, Converting, Converted, Failed, NotConverted, Skipped };

// One file of a batch and what became of it.
struct BatchItem {
    LibraryFile file;
    BatchStatus status = BatchStatus::Waiting;
    std::string message;    // why it failed: "file:line: message"
    std::string failedFile;  // the file and line the failure names (the line is 0 when none applies)
    long failedLine = 0;
    long lines = 0;         // lines of the program
    std::string encoding;   // the encoding its input was read in
    std::string encodingSaid;  // and how it was chosen: "CP932, detected"
    long linesToCheck = 0;  // what its review lists (Review::LinesToCheck), when one was asked for
    // Its motion check's counts by verdict, when a check was asked for.
    std::optional<std::array<long, kMotionVerdicts>> motion;
    std::string motionListing;  // and where it is unsafe, "FILE:LINE: unsafe: ..." (MotionListing)
};

struct BatchOptions {
    int jobs = 1;  // files converted at the same time
    EncodingOptions encodings;
    PassOptions pass;
    ReplaceOptions replace;
    bool review = false;       // each file's review, handed to BatchObserver::Reviewed and not kept
    bool checkMotion = false;  // every file's motion check, counted in its item (a review holds one too)
    bool plot = false;  // each file's tool paths are plotted, and handed to BatchObserver::Plotted
};

// What a batch tells its front end.  Every call comes from one of the
// converting threads, so an implementation must be safe for that; the item
// named is not touched by anyone else during the call.
class BatchObserver {
public:
    virtual ~BatchObserver() = default;
    // Asked before every file and once a line: give up now?
    virtual bool StopRequested() = 0;
    virtual void Started(size_t index, const BatchItem& item) = 0;
    // Line `index` (from 0) of `count` of the item is being converted.
    virtual void Progress(size_t index, long line, long count) = 0;
    // The item was converted, and this is its review (when one was asked for),
    // given before Finished.
    virtual void Reviewed(size_t /*index*/, const BatchItem& /*item*/, const Review& /*review*/) {}
    // The item was converted, and this is the plot of its tool paths (when
    // one was asked for), given before Finished.
    virtual void Plotted(size_t /*index*/, const BatchItem& /*item*/, const PathPlot& /*plot*/) {}
    // The item has its final status.
    virtual void Finished(size_t index, const BatchItem& item) = 0;
    // Told once, before the first file, when the system gave fewer threads
    // than asked for: `started` conversions (at least one) run side by side
    // instead of `wanted`, for `reason`.
    virtual void FewerThreads(size_t /*started*/, size_t /*wanted*/, const std::string& /*reason*/) {}
};

// Converts every waiting item, options.jobs at a time (or as many as the
// system lets it start, the calling thread at least); returns when all
// are finished or, after a stop request, when those in progress have given
// up.  Items that were not converted for a stop end as NotConverted.  An
// item whose output is, by its path's spelling or through a link, a program
// of the batch or the output of an earlier item fails, and nothing of it is
// written.
void RunBatch(std::vector<BatchItem>& items, const BatchOptions& options, BatchObserver& observer);

// The message for a conversion of `file` that ended in an unexpected
// failure: "FILE: memory ran out while converting it ..." or "FILE: what".
std::string DescribeFailure(const std::string& file, const std::exception& error);

// "converted", "failed", "not converted", ...
const char* StatusText(BatchStatus status);

}  // namespace mirelto
