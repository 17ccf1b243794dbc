// Many programs converted side by side: a whole program library.
//
// Each file gets its own interpreter and its own rule state, exactly as when
// it is converted alone, so its output bytes are the same.  A file that fails
// is marked with its message and the others go on.  A stop request is seen by
// every conversion in progress at its next line: those files are abandoned
// like an abort (no partial output, no temporary file) and the files not yet
// started are left as they are.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "convert/Review.h"
#include "convert/ConvertFile.h"
#include "convert/ProgramFiles.h"

namespace mirelto {

// Skipped: its output existed and no-clobber kept it.
enum class BatchStatus { Waiting, Converting, Converted, Failed, NotConverted, Skipped };

// One file of a batch and what became of it.
struct BatchItem {
    LibraryFile file;
    BatchStatus status = BatchStatus::Waiting;
    std::string message;    // why it failed: "file:line: message"
    long lines = 0;         // lines of the program
    std::string encoding;   // the encoding its input was read in
    std::string encodingSaid;  // and how it was chosen: "CP932, detected"
    long linesToCheck = 0;  // entries of its review, when one was asked for
    std::string review;     // its review, as text or JSON, when one was asked for
    std::shared_ptr<const Review> reviewed;  // the review itself, when it is to be kept
};

struct BatchOptions {
    int jobs = 1;  // files converted at the same time
    EncodingOptions encodings;
    PassOptions pass;
    ReplaceOptions replace;
    bool review = false;
    bool reviewJson = false;
    bool keepReviews = false;  // each item keeps its review, for a window to show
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
    // The item has its final status.
    virtual void Finished(size_t index, const BatchItem& item) = 0;
};

// Converts every waiting item, options.jobs at a time; returns when all
// are finished or, after a stop request, when those in progress have given
// up.  Items that were not converted for a stop end as NotConverted.
void RunBatch(std::vector<BatchItem>& items, const BatchOptions& options, BatchObserver& observer);

// "converted", "failed", "not converted", ...
const char* StatusText(BatchStatus status);

}  // namespace mirelto
