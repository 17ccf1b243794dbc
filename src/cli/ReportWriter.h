// Where the review reports go: standard error, as text after each program,
// or a file, which gets the whole report at the end of the run (an existing
// report is never replaced by a part of one); JSON is one document at the end.
#pragma once

#include <string>

#include "cli/CliRun.h"
#include "convert/Review.h"

namespace mirelto::cli {

class ReportWriter {
public:
    // Takes over options.reportFile.
    explicit ReportWriter(const CliOptions& options);
    // Writes what was collected, unless the run was called off.
    ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    bool Enabled() const { return enabled_; }
    bool Json() const { return json_; }
    void Add(const Review& review) { Add(json_ ? review.Json() : review.Text()); }
    // A review already made into text or JSON, as Json() says.
    void Add(const std::string& review);
    // The run was stopped: a report file keeps what it held (a new one goes).
    void Discard() { discarded_ = true; }

private:
    bool enabled_;
    bool json_;
    std::FILE* file_;
    std::string path_;
    bool fileIsNew_;
    bool discarded_ = false;
    std::string collected_;  // for a file, or the JSON files
};

}  // namespace mirelto::cli
