// Where the review reports go: standard error or a file, written as each
// file of the run is done, so that memory does not grow with the number of
// files and a stop keeps the reviews of the files that finished.
//
// Every file named or chosen gets its entry: its review when it was
// converted, the failure (message, file and line) when it failed, a note
// that it was skipped (its output kept), or that it was not converted
// because the run was stopped.  The end of the
// report says whether the run was stopped.  In JSON the report is one
// document, {"files":[...],"stopped":...}.  A report that cannot be written
// (a full disk) is an error of the run, not a report cut short.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "cli/CliOptions.h"
#include "review/Review.h"
#include "util/Errors.h"

namespace mirelto::cli {

class ReportWriter {
public:
    // Takes over options.reportFile; writes nothing yet.
    explicit ReportWriter(const CliOptions& options);
    ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    bool Enabled() const { return enabled_; }
    bool Json() const { return json_; }

    // The entries of the files, in any order and from any thread.
    void AddConverted(const Review& review);
    void AddFailed(const std::string& input, const std::string& output, const std::string& message,
                   const std::string& file, long line);
    void AddNotConverted(const std::string& input, const std::string& output, const std::string& why);
    // Not converted because its output exists and is not to be replaced.
    void AddSkipped(const std::string& input, const std::string& output, const std::string& why);
    // Ends the report (`stoppedBy`: the signal's name, or empty); false, with
    // a message, when any part of it could not be written.
    bool Finish(const std::string& stoppedBy);

private:
    void AddUnconverted(const std::string& input, const std::string& output, const char* status,
                        const std::string& why);
    void Write(std::string_view text);
    void Flush();
    void Start();

    bool enabled_;
    bool json_;
    std::FILE* file_;  // standard error when no file is named
    std::string path_;
    std::mutex mutex_;
    bool started_ = false;
    bool firstEntry_ = true;
    bool finished_ = false;
    int error_ = 0;  // errno of the first write that failed
};

// Removes the report or summary `path` that `file` could not write whole,
// when it is the regular file written to (never a device, nor a link, nor
// another file since put in its place).
void RemoveIncomplete(const std::string& path, std::FILE* file);

}  // namespace mirelto::cli
