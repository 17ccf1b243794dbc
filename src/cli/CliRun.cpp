#include "cli/CliRun.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include "cli/TerminalProgress.h"
#include "convert/FileNaming.h"
#include "interp/BlockInterpreter.h"
#include "util/Errors.h"

namespace mirelto::cli {

namespace {

class CliHooks : public ConvertHooks {
public:
    CliHooks(bool quiet, bool messageToStderr)
        : quiet_(quiet), messageToStderr_(messageToStderr), progress_(stderr, !quiet) {}

    // -v: the input's encoding, before its progress.
    std::string verboseInput;

    bool PumpAndPoll() override { return false; }
    void ShowProgress(long index, long count) override { progress_.Show(index, count); }
    void ShowEncoding(const InputEncoding& encoding) override {
        if (!verboseInput.empty()) Report(verboseInput + ": encoding " + DescribeEncoding(encoding));
    }
    void ShowMessageBox(const std::string& text) override {
        progress_.Done();
        if (quiet_) return;
        std::FILE* stream = messageToStderr_ ? stderr : stdout;
        std::fprintf(stream, "%s\n", text.c_str());
        std::fflush(stream);
    }
    void Finish() { progress_.Done(); }

private:
    bool quiet_;
    bool messageToStderr_;
    TerminalProgress progress_;
};

}  // namespace

void Report(const std::string& text) {
    std::fprintf(stderr, "mirelto-cli: %s\n", text.c_str());
    std::fflush(stderr);
}

// Where the review reports go: standard error or a file, as text after each
// program, or as one JSON document at the end.
class ReportWriter {
public:
    explicit ReportWriter(const CliOptions& options) : json_(options.reportJson) {
        if (options.report.empty()) return;
        enabled_ = true;
        if (options.report == "-") return;
        file_ = std::fopen(options.report.c_str(), "w");
        if (file_ == nullptr) Report(options.report + ": cannot write the report");
    }
    ~ReportWriter() {
        if (enabled_ && json_) Write("{\"files\":[" + jsonFiles_ + "]}\n");
        if (file_ != nullptr) std::fclose(file_);
    }
    bool Enabled() const { return enabled_; }
    void Add(const Review& review) {
        if (!json_) {
            Write(review.Text());
            return;
        }
        jsonFiles_ += (jsonFiles_.empty() ? "" : ",") + review.Json();
    }

private:
    void Write(const std::string& text) {
        std::FILE* stream = file_ != nullptr ? file_ : stderr;
        std::fputs(text.c_str(), stream);
        std::fflush(stream);
    }

    bool enabled_ = false;
    bool json_;
    std::FILE* file_ = nullptr;
    std::string jsonFiles_;
};

int RunConversions(const CliOptions& options) {
    int exitCode = kExitConverted;
    ReportWriter reports(options);
    for (const std::string& path : options.paths) {
        FileNames names = NamesForDrop(path);
        std::string outputPath = options.output.empty() ? names.OutputPath : options.output;
        CliHooks hooks(options.quiet, outputPath == "-");
        if (options.verbose) hooks.verboseInput = names.InputPath;
        BlockInterpreter interpreter;
        std::unique_ptr<Review> review;
        if (reports.Enabled()) review = std::make_unique<Review>(names.InputPath, outputPath);
        try {
            ConvertFile(names.InputPath, outputPath, interpreter, hooks, options.encodings, review.get(), options.pass);
            if (review) reports.Add(*review);
        } catch (const CommentSyntaxError& error) {
            hooks.Finish();
            Report(error.Describe());
            return kExitCommentSyntax;
        } catch (const ConversionError& error) {
            hooks.Finish();
            Report(error.File().empty() ? names.InputPath + ": " + error.Describe() : error.Describe());
            exitCode = kExitFileFailed;
        } catch (const std::exception& error) {
            hooks.Finish();
            Report(names.InputPath + ": " + error.what());
            exitCode = kExitFileFailed;
        }
    }
    return exitCode;
}

}  // namespace mirelto::cli
