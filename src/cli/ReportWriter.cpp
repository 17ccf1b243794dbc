#include "cli/ReportWriter.h"

#include <unistd.h>

#include <cstdio>

namespace mirelto::cli {

ReportWriter::ReportWriter(const CliOptions& options)
    : enabled_(!options.report.empty()),
      json_(options.reportJson),
      file_(options.reportFile),
      path_(options.report),
      fileIsNew_(options.reportFileIsNew) {}

ReportWriter::~ReportWriter() {
    if (enabled_ && !discarded_) {
        const std::string text = json_ ? "{\"files\":[" + collected_ + "]}\n" : collected_;
        if (file_ != nullptr) {
            if (!ReplaceContent(file_, text)) Report(path_ + ": cannot write the report");
        } else if (json_) {
            std::fputs(text.c_str(), stderr);
        }
    }
    if (file_ != nullptr) std::fclose(file_);
    if (discarded_ && file_ != nullptr && fileIsNew_) ::unlink(path_.c_str());
}

void ReportWriter::Add(const std::string& review) {
    if (json_) {
        collected_ += (collected_.empty() ? "" : ",") + review;
    } else if (file_ != nullptr) {
        collected_ += review;
    } else {
        std::fputs(review.c_str(), stderr);
        std::fflush(stderr);
    }
}

}  // namespace mirelto::cli
