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

#include "cli/MovesWriter.h"
#include "cli/PlotWriter.h"
#include "cli/ReplaceArguments.h"
#include "cli/ReportWriter.h"
#include "cli/Signals.h"
#include "cli/TerminalProgress.h"
#include "library/Batch.h"
#include "naming/FileNaming.h"
#include "library/ProgramFiles.h"
#include "io/ProgramInput.h"
#include "library/RunFiles.h"
#include "interp/BlockInterpreter.h"
#include "run/ConversionWatcher.h"
#include "run/ConvertFile.h"
#include "util/Errors.h"
#include "util/FileIdentity.h"

namespace mirelto::cli {

namespace {

// The pass's progress on a terminal; the completion message after it.
class CliProgress : public PassProgress {
public:
    CliProgress(bool quiet, bool messageToStderr)
        : quiet_(quiet), messageToStderr_(messageToStderr), progress_(stderr, !quiet) {}

    // -v: the input's encoding, before its progress.
    std::string verboseInput;
    // The encoding the input was read in.
    InputEncoding read;

    bool Cancelled() override { return StopSignal() != 0; }
    void ShowProgress(long index, long count) override { progress_.Show(index, count); }
    void ShowEncoding(const InputEncoding& encoding) override {
        read = encoding;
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


namespace {

// A report or summary that an earlier run left where -r looks for programs:
// written by us, so no program (an empty file holds nothing to lose).
bool IsOwnDocument(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr) return false;
    char start[16] = {};
    const size_t got = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    const std::string_view text(start, got);
    return got == 0 || text.starts_with(kReviewHeading) || text.starts_with("{");
}

// The file named by --report or --summary-json, checked against what the run
// reads and writes; a report left by an earlier run that -r chose leaves the
// run's files.  False, with a message, when writing it would replace a
// program or an output of the run.
bool CheckOwnFile(const std::string& path, const char* what, std::vector<LibraryFile>& files, const RunFiles& run) {
    const std::optional<RunFile> holder = run.Holder(path);
    if (!holder) return true;
    if (holder->isInput && IsOwnDocument(path)) {
        std::erase_if(files, [&](const LibraryFile& file) { return file.input == holder->name; });
        return true;
    }
    Report(MessageText(Msg::OwnFileHeld, {path, what, holder->isInput ? "the program" : "the output", holder->name}));
    return false;
}

RunFiles RunOf(const std::vector<LibraryFile>& files) {
    RunFiles run;
    for (const LibraryFile& file : files) run.Add(file.input, file.output);
    return run;
}

bool CheckOwnFile(const std::string& path, const char* what, std::vector<LibraryFile>& files) {
    return CheckOwnFile(path, what, files, RunOf(files));
}

// A side file (the moves, the plot), one asked for or one beside each
// output, checked as the reports are.
bool CheckSideFiles(const CliOptions& options, const SideFile& side, const char* what,
                    std::string (*pathFor)(const CliOptions&, const std::string&), std::vector<LibraryFile>& files) {
    if (!side.asked || side.OnStandardOutput()) return true;
    std::vector<std::string> paths;
    for (const LibraryFile& file : files) paths.push_back(pathFor(options, file.output));
    const RunFiles run = RunOf(files);
    for (const std::string& path : paths)
        if (!CheckOwnFile(path, what, files, run)) return false;
    return true;
}

// Opens the file without emptying it: what it holds stays until the run has
// content for it.
bool OpenForWriting(const std::string& path, const char* what, std::FILE*& file) {
    if (path == kStandardStream) {
        file = stdout;
        return true;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    file = fd < 0 ? nullptr : ::fdopen(fd, "w");
    if (fd >= 0 && file == nullptr) ::close(fd);
    if (file != nullptr) return true;
    Report(MessageText(Msg::CannotOpenOwnFile, {path, what, SystemReason()}));
    return false;
}

// The moves and the plot of a converted file, as asked; gives the messages
// of those that could not be written.
std::vector<std::string> WriteSideFiles(const CliOptions& options, const LibraryFile& file, const InputEncoding& read,
                                        const PathPlot* plot) {
    std::vector<std::string> failures;
    if (options.moves.asked)
        failures.push_back(WriteMovesFile(MovesPathFor(options, file.output), file, read, options.encodings));
    if (plot != nullptr) failures.push_back(WritePlotFile(PlotPathFor(options, file.output), *plot));
    std::erase(failures, "");
    return failures;
}

bool WritesAFile(const std::string& path) { return !path.empty() && path != kStandardStream; }

// The files the run writes under names given on the command line (the
// report, the summary, the moves, the plot): no two may be one file, or one
// would overwrite the other.
bool OwnFilesApart(const CliOptions& options) {
    const std::pair<const std::string&, const char*> named[] = {
        {options.report, "report"}, {options.summaryJson, "summary"},
        {options.moves.file, "moves"}, {options.plot.file, "plot"}};
    for (size_t i = 0; i < std::size(named); ++i)
        for (size_t j = i + 1; j < std::size(named); ++j) {
            const auto& [first, firstName] = named[i];
            const auto& [second, secondName] = named[j];
            if (!WritesAFile(first) || !WritesAFile(second) || !SameFile(first, second)) continue;
            Report(MessageText(Msg::OwnFilesShareOne, {second, firstName, secondName}));
            return false;
        }
    return true;
}

// "the run was stopped by SIGINT"
std::string StoppedWhy() { return std::string("the run was stopped by ") + StopSignalName(StopSignal()); }

}  // namespace

bool ReplaceContent(std::FILE* file, const std::string& content) {
    struct stat info {};
    if (file != stdout && ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode)) {
        std::rewind(file);
        if (::ftruncate(::fileno(file), 0) != 0) return false;
    }
    return std::fputs(content.c_str(), file) >= 0 && std::fflush(file) == 0;
}

std::vector<LibraryFile> FilesOfTheRun(const CliOptions& options) {
    if (options.recursive)
        return FindLibraryFiles(options.paths, ProgramChoice{options.includes, options.encodings.input},
                                options.outputDir);
    std::vector<LibraryFile> files;
    for (const std::string& path : options.paths) {
        FileNames names = NamesForDrop(path);
        if (path == kStandardStream) names.InputPath = path;  // main makes sure -o names the output
        files.push_back({names.InputPath, options.output.empty() ? names.OutputPath : options.output, {}});
    }
    return files;
}

bool OpenReportFiles(CliOptions& options, std::vector<LibraryFile>& files) {
    const bool reportToFile = WritesAFile(options.report);
    if (!OwnFilesApart(options)) return false;
    if (reportToFile && !CheckOwnFile(options.report, "report", files)) return false;
    if (WritesAFile(options.summaryJson) && !CheckOwnFile(options.summaryJson, "summary", files)) return false;
    if (!CheckSideFiles(options, options.moves, "moves", MovesPathFor, files)) return false;
    if (!CheckSideFiles(options, options.plot, "plot", PlotPathFor, files)) return false;
    if (reportToFile && !OpenForWriting(options.report, "report", options.reportFile)) return false;
    return options.summaryJson.empty() || OpenForWriting(options.summaryJson, "summary", options.summaryFile);
}

int RunConversions(const CliOptions& options, const std::vector<LibraryFile>& files) {
    int exitCode = kExitConverted;
    ReportWriter reports(options);
    RunFiles run;
    for (const LibraryFile& file : files) run.Add(file.input, file.output);
    // The files after a stop or a comment syntax error: each gets its entry.
    auto notConverted = [&](size_t from, const std::string& why) {
        for (size_t i = from; i < files.size(); ++i) reports.AddNotConverted(files[i].input, files[i].output, why);
    };
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& inputPath = files[i].input;
        const std::string& outputPath = files[i].output;
        if (std::optional<RunFile> clash = run.OutputClash(outputPath, inputPath)) {
            const std::string message = DescribeClash(NameInMessages(inputPath), outputPath, *clash);
            Report(message);
            reports.AddFailed(inputPath, outputPath, message, inputPath, 0);
            exitCode = kExitFileFailed;
            continue;
        }
        CliProgress progress(options.quiet, OutputIsStream(outputPath) || options.moves.OnStandardOutput() ||
                                                options.plot.OnStandardOutput());
        if (options.verbose) progress.verboseInput = inputPath;
        BlockInterpreter interpreter;
        std::unique_ptr<Review> review;
        std::unique_ptr<MotionCheck> motion;
        std::unique_ptr<PathPlot> plot;
        if (reports.Enabled()) review = std::make_unique<Review>(inputPath, outputPath);
        if (options.plot.asked) plot = std::make_unique<PathPlot>(PlotTitle(inputPath));
        PassWatcher* watcher = ConversionWatcher(review.get(), options.checkMotion, plot.get(), motion);
        try {
            const ConvertOutcome outcome = ConvertFile(inputPath, outputPath, interpreter, progress,
                                                       options.encodings, watcher, options.pass,
                                                       options.replace);
            if (outcome == ConvertOutcome::Skipped) {
                progress.Finish();
                Report(NotReplacedMessage(outputPath));
                reports.AddSkipped(inputPath, outputPath, NotReplacedMessage(outputPath));
                continue;
            }
            if (outcome == ConvertOutcome::Aborted) {
                progress.Finish();
                Report(MessageText(Msg::Stopped, {StopSignalName(StopSignal()), NameInMessages(inputPath)}));
                notConverted(i, StoppedWhy());
                reports.Finish(StopSignalName(StopSignal()));
                return StoppedExitCode(StopSignal());
            }
            if (!progress.ShowCompletion(CompletionMessage(outputPath))) {
                Report(MessageText(Msg::CannotWriteCompletion, {SystemReason()}));
                exitCode = kExitFileFailed;
            }
            if (options.checkMotion) {
                const MotionCheck& check = review ? review->Motion() : *motion;
                Report("motion check: " + check.CountsText());
                if (check.Count(MotionVerdict::Unsafe) > 0 && exitCode == kExitConverted) exitCode = kExitUnsafeMotion;
            }
            if (review) reports.AddConverted(*review);
            for (const std::string& failure : WriteSideFiles(options, files[i], progress.read, plot.get())) {
                Report(failure);
                exitCode = kExitFileFailed;
            }
        } catch (const CommentSyntaxError& error) {
            progress.Finish();
            Report(error.Describe());
            reports.AddFailed(inputPath, outputPath, error.Describe(), error.File(), error.Line());
            notConverted(i + 1, "the run ended at the comment syntax error in " + NameInMessages(inputPath));
            reports.Finish("");
            return error.ExitCode();
        } catch (const ConversionError& error) {
            progress.Finish();
            const std::string message =
                error.File().empty() ? NameInMessages(inputPath) + ": " + error.Describe() : error.Describe();
            Report(message);
            reports.AddFailed(inputPath, outputPath, message, error.File().empty() ? inputPath : error.File(),
                              error.Line());
            exitCode = kExitFileFailed;
        } catch (const std::exception& error) {
            progress.Finish();
            const std::string message = DescribeFailure(NameInMessages(inputPath), error);
            Report(message);
            reports.AddFailed(inputPath, outputPath, message, inputPath, 0);
            exitCode = kExitFileFailed;
        }
    }
    if (!reports.Finish("")) exitCode = kExitFileFailed;
    return exitCode;
}

}  // namespace mirelto::cli
