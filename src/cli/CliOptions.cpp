#include "cli/CliOptions.h"

namespace mirelto::cli {

void Report(const std::string& text) {
    std::fprintf(stderr, "mirelto-cli: %s\n", text.c_str());
    std::fflush(stderr);
}

void ReportLines(const std::string& lines) {
    std::fputs(lines.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace mirelto::cli
