#include "cli/CliRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include "cli/ReplaceArguments.h"
#include "cli/ReportWriter.h"
#include "cli/Signals.h"
#include "cli/TerminalProgress.h"
#include "convert/FileNaming.h"
#include "convert/ProgramFiles.h"
#include "convert/ProgramInput.h"
#include "interp/BlockInterpreter.h"
#include "util/Errors.h"

namespace mirelto::cli {

namespace {

// The pass's progress on a terminal; the completion message after it.
class CliProgress : public PassProgress {
public:
    CliProgress(bool quiet, bool messageToStderr)
        : quiet_(quiet), messageToStderr_(messageToStderr), progress_(stderr, !quiet) {}

    // -v: the input's encoding, before its progress.
    std::string verboseInput;

    bool Cancelled() override { return StopSignal() != 0; }
    void ShowProgress(long index, long count) override { progress_.Show(index, count); }
    void ShowEncoding(const InputEncoding& encoding) override {
        if (!verboseInput.empty()) Report(verboseInput + ": encoding " + DescribeEncoding(encoding));
    }
    // Gives false when the message could not be written (a full disk).
    bool ShowCompletion(const std::string& text) {
        progress_.Done();
        if (quiet_) return true;
        std::FILE* stream = messageToStderr_ ? stderr : stdout;
        return std::fprintf(stream, "%s\n", text.c_str()) >= 0 && std::fflush(stream) == 0;
    }
    void Finish() { progress_.Done(); }

private:
    bool quiet_;
    bool messageToStderr_;
    TerminalProgress progress_;
};

std::string NameInMessages(const std::string& inputPath) {
    return inputPath == kStandardStream ? kStandardInputName : inputPath;
}

}  // namespace

void Report(const std::string& text) {
    std::fprintf(stderr, "mirelto-cli: %s\n", text.c_str());
    std::fflush(stderr);
}

namespace {

bool IsOutputName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return name.size() >= 4 && name.compare(name.size() - 4, 4, kOutputExtension) == 0;
}

// The same file, or the same place for one that does not exist yet.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    std::error_code error;
    return std::filesystem::weakly_canonical(a, error) == std::filesystem::weakly_canonical(b, error);
}

// Whether an existing file at `path` is a program the run reads, or an output
// it writes: a report or a summary written there would destroy it.
bool BelongsToTheRun(const std::string& path, const CliOptions& options) {
    for (const std::string& given : options.paths) {
        if (given == kStandardStream) continue;
        if (options.recursive) {
            // Under a library folder: any program file or output.
            const std::string folder = std::filesystem::path(given).lexically_normal().string();
            const std::string file = std::filesystem::path(path).lexically_normal().string();
            if (file.rfind(folder, 0) != 0) continue;
            const std::string name = std::filesystem::path(path).filename().string();
            const ProgramChoice choice{options.includes, options.encodings.input};
            if (IsProgramFile(path, name, choice) || IsOutputName(name)) return true;
            continue;
        }
        const FileNames names = NamesForDrop(given);
        const std::string output = options.output.empty() ? names.OutputPath : options.output;
        if (SameFile(path, names.InputPath) || SameFile(path, output)) return true;
    }
    return false;
}

// Opens the file without emptying it: what it holds stays until the run has
// the whole of its new content (see ReplaceContent).
bool OpenForWriting(const std::string& path, const char* what, std::FILE*& file, const CliOptions& options,
                    bool* isNew = nullptr) {
    if (path == kStandardStream) {
        file = stdout;
        return true;
    }
    if (BelongsToTheRun(path, options)) {
        Report(path + ": the " + std::string(what) + " would replace a program or an output of this run");
        return false;
    }
    const bool existed = ::access(path.c_str(), F_OK) == 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    file = fd < 0 ? nullptr : ::fdopen(fd, "w");
    if (fd >= 0 && file == nullptr) ::close(fd);
    if (isNew != nullptr) *isNew = !existed;
    if (file != nullptr) return true;
    Report(path + ": cannot write the " + what + ": " + std::strerror(errno));
    return false;
}

}  // namespace

bool ReplaceContent(std::FILE* file, const std::string& content) {
    if (file != stdout) {
        std::rewind(file);
        if (::ftruncate(::fileno(file), 0) != 0) return false;
    }
    return std::fputs(content.c_str(), file) >= 0 && std::fflush(file) == 0;
}

bool OpenReportFiles(CliOptions& options) {
    const bool reportToFile = !options.report.empty() && options.report != "-";
    if (reportToFile && !OpenForWriting(options.report, "report", options.reportFile, options, &options.reportFileIsNew))
        return false;
    return options.summaryJson.empty() ||
           OpenForWriting(options.summaryJson, "summary", options.summaryFile, options);
}

int RunConversions(const CliOptions& options) {
    int exitCode = kExitConverted;
    ReportWriter reports(options);
    for (const std::string& path : options.paths) {
        FileNames names = NamesForDrop(path);
        if (path == kStandardStream) names.InputPath = path;  // main makes sure -o names the output
        std::string outputPath = options.output.empty() ? names.OutputPath : options.output;
        CliProgress progress(options.quiet, OutputIsStream(outputPath));
        if (options.verbose) progress.verboseInput = names.InputPath;
        BlockInterpreter interpreter;
        std::unique_ptr<Review> review;
        if (reports.Enabled()) review = std::make_unique<Review>(names.InputPath, outputPath);
        try {
            const ConvertOutcome outcome = ConvertFile(names.InputPath, outputPath, interpreter, progress,
                                                       options.encodings, review.get(), options.pass,
                                                       options.replace);
            if (outcome == ConvertOutcome::Skipped) {
                progress.Finish();
                Report(NotReplacedMessage(outputPath));
                continue;
            }
            if (outcome == ConvertOutcome::Aborted) {
                progress.Finish();
                reports.Discard();
                Report(std::string("stopped by ") + StopSignalName(StopSignal()) + ": " +
                       NameInMessages(names.InputPath) + " was not converted");
                return StoppedExitCode(StopSignal());
            }
            if (!progress.ShowCompletion(CompletionMessage(outputPath))) {
                Report(std::string("cannot write the completion message: ") + std::strerror(errno));
                exitCode = kExitFileFailed;
            }
            if (review) reports.Add(*review);
        } catch (const CommentSyntaxError& error) {
            progress.Finish();
            Report(error.Describe());
            return kExitCommentSyntax;
        } catch (const ConversionError& error) {
            progress.Finish();
            Report(error.File().empty() ? NameInMessages(names.InputPath) + ": " + error.Describe() : error.Describe());
            exitCode = kExitFileFailed;
        } catch (const std::exception& error) {
            progress.Finish();
            Report(NameInMessages(names.InputPath) + ": " + error.what());
            exitCode = kExitFileFailed;
        }
    }
    return exitCode;
}

}  // namespace mirelto::cli
