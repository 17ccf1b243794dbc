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
#include "compare/MotionListing.h"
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

    // The input, as messages name it; -v: its encoding is told before its progress.
    std::string input;
    bool verbose = false;
    // The encoding the input was read in.
    InputEncoding read;

    bool Cancelled() override { return StopSignal() != 0; }
    void ShowProgress(long index, long count) override { progress_.Show(index, count); }
    void ShowEncoding(const InputEncoding& encoding) override {
        read = encoding;
        if (verbose)
            Report(input + ": encoding " + DescribeEncoding(encoding));
        else if (encoding.source == EncodingSource::LastResort)  // its text may not be what was meant: said once
            Report(input + ": " + MessageText(Msg::ReadAsLastResort, {encoding.name}));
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

// The file named by --report, --summary-json, --moves or --plot, checked
// against what the run reads and writes: a program, an output, or the
// backup an existing output is about to take.  False, with a message, when
// writing it would replace one.  A file named on the command line is never
// taken for an earlier run's report: a program that begins like one is
// still a program.
bool CheckOwnFile(const std::string& path, const char* what, const RunFiles& run) {
    const std::optional<RunFile> holder = run.Holder(path);
    if (!holder) return true;
    const char* kind = holder->isInput ? "the program" : holder->isBackup ? "the backup of the output" : "the output";
    Report(MessageText(Msg::OwnFileHeld, {path, what, kind, holder->name}));
    return false;
}

// The run's files, with the names the backups of its existing outputs will
// take.
RunFiles RunOf(const std::vector<LibraryFile>& files, const ReplaceOptions& replace) {
    RunFiles run;
    for (const LibraryFile& file : files) run.Add(file.input, file.output);
    if (replace.backup == BackupControl::None || replace.noClobber) return run;
    for (const LibraryFile& file : files)
        if (file.output != kStandardStream && PathTaken(file.output))
            run.AddBackup(BackupName(file.output, replace.backup, replace.suffix), file.output, file.input);
    return run;
}

// A side file (the moves, the plot), one asked for or one beside each
// output, checked as the reports are.
bool CheckSideFiles(const CliOptions& options, const SideFile& side, const char* what,
                    std::string (*pathFor)(const CliOptions&, const std::string&),
                    const std::vector<LibraryFile>& files, const RunFiles& run) {
    if (!side.asked || side.OnStandardOutput()) return true;
    for (const LibraryFile& file : files)
        if (!CheckOwnFile(pathFor(options, file.output), what, run)) return false;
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
// of those that could not be written.  A stop leaves the rest unwritten and
// sets `stopped`.
std::vector<std::string> WriteSideFiles(const CliOptions& options, const LibraryFile& file, const InputEncoding& read,
                                        const PathPlot* plot, bool& stopped) {
    std::vector<std::string> failures;
    const std::string& output = file.output;
    if (options.moves.asked)
        failures.push_back(WriteMovesFile(MovesPathFor(options, output), file, read, options.encodings, &stopped));
    if (plot != nullptr && !stopped) failures.push_back(WritePlotFile(PlotPathFor(options, output), *plot, &stopped));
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

bool OpenReportFiles(CliOptions& options, const std::vector<LibraryFile>& files) {
    const bool reportToFile = WritesAFile(options.report);
    if (!OwnFilesApart(options)) return false;
    const RunFiles run = RunOf(files, options.replace);
    if (reportToFile && !CheckOwnFile(options.report, "report", run)) return false;
    if (WritesAFile(options.summaryJson) && !CheckOwnFile(options.summaryJson, "summary", run)) return false;
    if (!CheckSideFiles(options, options.moves, "moves", MovesPathFor, files, run)) return false;
    if (!CheckSideFiles(options, options.plot, "plot", PlotPathFor, files, run)) return false;
    if (reportToFile && !OpenForWriting(options.report, "report", options.reportFile)) return false;
    return options.summaryJson.empty() || OpenForWriting(options.summaryJson, "summary", options.summaryFile);
}

namespace {

// A file's exit code joined to the run's: a failed file fails the run; an
// unsafe motion counts where nothing failed.
int Joined(int run, int file) {
    if (file == kExitFileFailed) return kExitFileFailed;
    if (file == kExitUnsafeMotion && run == kExitConverted) return kExitUnsafeMotion;
    return run;
}

// How one file of the run went: its exit code, or, when the run ends with
// it (a stop, a comment syntax error), the run's.
struct FileEnd {
    int exitCode;
    bool endsRun;
};

// The run's files and what it writes about them.
struct CliFiles {
    const CliOptions& options;
    const std::vector<LibraryFile>& files;
    ReportWriter& reports;

    // The files from `from` on, which the run ends before: each gets its entry.
    void NotConverted(size_t from, const std::string& why) const {
        for (size_t i = from; i < files.size(); ++i) reports.AddNotConverted(files[i].input, files[i].output, why);
    }
};

// What a converted file leaves besides its output: the completion message,
// the motion check's counts, its review and its side files (`stopped` set
// when a stop came while they were written).
int FinishConverted(const CliFiles& run, const LibraryFile& file, CliProgress& progress, const Review* review,
                    const MotionCheck* motion, const PathPlot* plot, bool& stopped) {
    int exitCode = kExitConverted;
    if (!progress.ShowCompletion(CompletionMessage(file.output))) {
        Report(MessageText(Msg::CannotWriteCompletion, {SystemReason()}));
        exitCode = kExitFileFailed;
    }
    if (run.options.checkMotion) {
        const MotionCheck& check = review ? review->Motion() : *motion;
        Report("motion check: " + check.CountsText());
        ReportLines(MotionListing(check, NameInMessages(file.input)));
        if (check.Count(MotionVerdict::Unsafe) > 0) exitCode = Joined(exitCode, kExitUnsafeMotion);
    }
    if (review) run.reports.AddConverted(*review);
    for (const std::string& failure : WriteSideFiles(run.options, file, progress.read, plot, stopped)) {
        Report(failure);
        exitCode = kExitFileFailed;
    }
    return exitCode;
}

// One file through the conversion with what the options ask of it.
FileEnd ConvertListedFile(const CliFiles& run, size_t i, CliProgress& progress) {
    const LibraryFile& file = run.files[i];
    BlockInterpreter interpreter;
    std::unique_ptr<Review> review;
    std::unique_ptr<MotionCheck> motion;
    std::unique_ptr<PathPlot> plot;
    if (run.reports.Enabled()) review = std::make_unique<Review>(file.input, file.output);
    if (run.options.plot.asked) plot = std::make_unique<PathPlot>(PlotTitle(file.input));
    PassWatcher* watcher = ConversionWatcher(review.get(), run.options.checkMotion, plot.get(), motion);
    const ConvertOutcome outcome = ConvertFile(file.input, file.output, interpreter, progress, run.options.encodings,
                                               watcher, run.options.pass, run.options.replace);
    if (outcome == ConvertOutcome::Skipped) {
        progress.Finish();
        Report(NotReplacedMessage(file.output));
        run.reports.AddSkipped(file.input, file.output, NotReplacedMessage(file.output));
        return {kExitConverted, false};
    }
    if (outcome == ConvertOutcome::Aborted) {
        progress.Finish();
        Report(MessageText(Msg::Stopped, {StopSignalName(StopSignal()), NameInMessages(file.input)}));
        run.NotConverted(i, StoppedWhy());
        run.reports.Finish(StopSignalName(StopSignal()));
        return {StoppedExitCode(StopSignal()), true};
    }
    bool stopped = false;
    const int exitCode = FinishConverted(run, file, progress, review.get(), motion.get(), plot.get(), stopped);
    if (stopped) {  // its output is in place, not its side files
        Report(MessageText(Msg::StoppedBeforeSideFiles, {StopSignalName(StopSignal()), NameInMessages(file.input)}));
        run.NotConverted(i + 1, StoppedWhy());
        run.reports.Finish(StopSignalName(StopSignal()));
        return {StoppedExitCode(StopSignal()), true};
    }
    return {exitCode, false};
}

// One file of the run, its failure reported in its entry.
FileEnd RunListedFile(const CliFiles& run, size_t i) {
    const LibraryFile& file = run.files[i];
    const CliOptions& options = run.options;
    CliProgress progress(options.quiet, OutputIsStream(file.output) || options.moves.OnStandardOutput() ||
                                            options.plot.OnStandardOutput());
    progress.input = file.input;
    progress.verbose = options.verbose;
    const auto failed = [&](const std::string& message, const std::string& where, long line) {
        progress.Finish();
        Report(message);
        run.reports.AddFailed(file.input, file.output, message, where, line);
    };
    try {
        return ConvertListedFile(run, i, progress);
    } catch (const CommentSyntaxError& error) {
        failed(error.Describe(), error.File(), error.Line());
        run.NotConverted(i + 1, "the run ended at the comment syntax error in " + NameInMessages(file.input));
        run.reports.Finish("");
        return {error.ExitCode(), true};
    } catch (const ConversionError& error) {
        const bool located = !error.File().empty();
        failed(located ? error.Describe() : NameInMessages(file.input) + ": " + error.Describe(),
               located ? error.File() : file.input, error.Line());
    } catch (const std::exception& error) {
        failed(DescribeFailure(NameInMessages(file.input), error), file.input, 0);
    }
    return {kExitFileFailed, false};
}

}  // namespace

int RunConversions(const CliOptions& options, const std::vector<LibraryFile>& files) {
    ReportWriter reports(options);
    const CliFiles run{options, files, reports};
    RunFiles known;
    for (const LibraryFile& file : files) known.Add(file.input, file.output);
    int exitCode = kExitConverted;
    for (size_t i = 0; i < files.size(); ++i) {
        if (std::optional<RunFile> clash = known.OutputClash(files[i].output, files[i].input)) {
            const std::string message = DescribeClash(NameInMessages(files[i].input), files[i].output, *clash);
            Report(message);
            reports.AddFailed(files[i].input, files[i].output, message, files[i].input, 0);
            exitCode = kExitFileFailed;
            continue;
        }
        const FileEnd end = RunListedFile(run, i);
        if (end.endsRun) return end.exitCode;
        exitCode = Joined(exitCode, end.exitCode);
    }
    if (!reports.Finish("")) exitCode = kExitFileFailed;
    return exitCode;
}

}  // namespace mirelto::cli
