// Where the review reports go: standard error or a file, as text after each
// program, or as one JSON document at the end.
#pragma once

#include <string>

#include "cli/CliRun.h"
#include "convert/Review.h"

namespace mirelto::cli {

class ReportWriter {
public:
    // Takes over options.reportFile.
    explicit ReportWriter(const CliOptions& options);
    ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    bool Enabled() const { return enabled_; }
    bool Json() const { return json_; }
    void Add(const Review& review) { Add(json_ ? review.Json() : review.Text()); }
    // A review already made into text or JSON, as Json() says.
    void Add(const std::string& review);

private:
    void Write(const std::string& text);

    bool enabled_;
    bool json_;
    std::FILE* file_;
    std::string jsonFiles_;
};

}  // namespace mirelto::cli
