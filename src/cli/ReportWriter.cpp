#include "cli/ReportWriter.h"

#include <cstdio>

namespace mirelto::cli {

ReportWriter::ReportWriter(const CliOptions& options)
    : enabled_(!options.report.empty()), json_(options.reportJson), file_(options.reportFile) {}

ReportWriter::~ReportWriter() {
    if (enabled_ && json_) Write("{\"files\":[" + jsonFiles_ + "]}\n");
    if (file_ != nullptr) std::fclose(file_);
}

void ReportWriter::Add(const std::string& review) {
    if (!json_) {
        Write(review);
        return;
    }
    jsonFiles_ += (jsonFiles_.empty() ? "" : ",") + review;
}

void ReportWriter::Write(const std::string& text) {
    std::FILE* stream = file_ != nullptr ? file_ : stderr;
    std::fputs(text.c_str(), stream);
    std::fflush(stream);
}

}  // namespace mirelto::cli
