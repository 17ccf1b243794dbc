#include "cli/LibraryRun.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "cli/LibraryProgress.h"
#include "cli/MovesWriter.h"
#include "cli/PlotWriter.h"
#include "cli/ReplaceArguments.h"
#include "cli/ReportWriter.h"
#include "cli/Signals.h"
#include "library/Batch.h"
#include "library/RunFiles.h"
#include "util/Errors.h"
#include "util/JsonText.h"

namespace mirelto::cli {

namespace {

constexpr long kLinesPerCount = 4096;  // lines between two counts for the progress line
// A run stopped early may leave thousands of files; the summary names the first few.
constexpr long kNotConvertedListed = 20;

class LibraryObserver : public BatchObserver {
public:
    LibraryObserver(LibraryProgress& progress, ReportWriter& reports, size_t files, const CliOptions& options)
        : progress_(progress), reports_(reports), reported_(files, false), options_(options) {}
    bool StopRequested() override { return StopSignal() != 0; }
    void Started(size_t, const BatchItem& item) override { progress_.FileStarted(item.file.input); }
    void Progress(size_t, long line, long) override {
        if ((line + 1) % kLinesPerCount == 0) progress_.LinesDone(kLinesPerCount);
    }
    // Each review is written as its file completes, and not kept.
    void Reviewed(size_t, const BatchItem&, const Review& review) override { reports_.AddConverted(review); }
    void Finished(size_t index, const BatchItem& item) override {
        if (item.status == BatchStatus::Converted) progress_.LinesDone(item.lines % kLinesPerCount);
        if (item.status == BatchStatus::Converted && options_.moves.asked) WriteMoves(item);
        if (options_.verbose && !item.encodingSaid.empty())
            progress_.Message("mirelto-cli: " + item.file.input + ": encoding " + item.encodingSaid);
        if (item.status == BatchStatus::Failed) {
            progress_.Message("mirelto-cli: " + item.message);
            reports_.AddFailed(item.file.input, item.file.output, item.message, item.failedFile, item.failedLine);
        }
        if (item.status == BatchStatus::Skipped) {
            progress_.Message("mirelto-cli: " + NotReplacedMessage(item.file.output));
            reports_.AddSkipped(item.file.input, item.file.output, NotReplacedMessage(item.file.output));
        }
        if (item.status == BatchStatus::NotConverted)
            reports_.AddNotConverted(item.file.input, item.file.output, StoppedWhy());
        reported_[index] = true;  // each index is finished by one thread only
        progress_.FileFinished();
    }
    // The files that never started, once the run has ended.
    void ReportTheRest(const std::vector<BatchItem>& items) {
        for (size_t i = 0; i < items.size(); ++i)
            if (!reported_[i]) reports_.AddNotConverted(items[i].file.input, items[i].file.output, StoppedWhy());
    }

    // The plot is written on the converting thread, as its file ends.
    void Plotted(size_t, const BatchItem& item, const PathPlot& plot) override {
        SideFileWritten(WritePlotFile(PlotPathFor(options_, item.file.output), plot));
    }

    // Whether a moves file or a plot could not be written.
    bool SideFileFailed() const { return sideFileFailed_.load(); }

    static std::string StoppedWhy() { return std::string("the run was stopped by ") + StopSignalName(StopSignal()); }

    void FewerThreads(size_t started, size_t wanted, const std::string& reason) override {
        progress_.Message("mirelto-cli: only " + std::to_string(started) + " of " + std::to_string(wanted) +
                          " parallel conversions could be started: " + reason);
    }

private:
    // On the converting thread, right after its file.
    void WriteMoves(const BatchItem& item) {
        SideFileWritten(WriteMovesFile(MovesPathFor(options_, item.file.output), item.file,
                                       InputEncoding{item.encoding}, options_.encodings));
    }
    void SideFileWritten(const std::string& failure) {
        if (failure.empty()) return;
        progress_.Message("mirelto-cli: " + failure);
        sideFileFailed_ = true;
    }

    LibraryProgress& progress_;
    ReportWriter& reports_;
    std::vector<char> reported_;  // not vector<bool>: threads write neighbouring entries
    const CliOptions& options_;
    std::atomic<bool> sideFileFailed_{false};
};

// Blocks of an item's output the motion check found unsafe.
long UnsafeBlocks(const BatchItem& item) {
    return item.motion ? (*item.motion)[static_cast<size_t>(MotionVerdict::Unsafe)] : 0;
}

struct Totals {
    long converted = 0, failed = 0, notConverted = 0, skipped = 0, withLinesToCheck = 0, lines = 0;
    long withUnsafeMotion = 0;
    double seconds = 0;
    long LinesPerSecond() const { return seconds > 0 ? static_cast<long>(static_cast<double>(lines) / seconds) : 0; }
};

Totals Count(const std::vector<BatchItem>& items, double seconds) {
    Totals totals;
    totals.seconds = seconds;
    for (const BatchItem& item : items) {
        switch (item.status) {
            case BatchStatus::Converted:
                ++totals.converted;
                totals.lines += item.lines;
                if (item.linesToCheck > 0) ++totals.withLinesToCheck;
                if (UnsafeBlocks(item) > 0) ++totals.withUnsafeMotion;
                break;
            case BatchStatus::Failed: ++totals.failed; break;
            case BatchStatus::Skipped: ++totals.skipped; break;
            default: ++totals.notConverted; break;
        }
    }
    return totals;
}

void PrintSummary(std::FILE* out, const std::vector<BatchItem>& items, const Totals& totals, bool withReview,
                  bool withMotion) {
    std::fprintf(out, "Library conversion: %zu files\n", items.size());
    std::fprintf(out, "  converted            %10ld\n", totals.converted);
    std::fprintf(out, "  failed               %10ld\n", totals.failed);
    if (totals.skipped > 0) std::fprintf(out, "  skipped              %10ld\n", totals.skipped);
    if (totals.notConverted > 0) std::fprintf(out, "  not converted        %10ld\n", totals.notConverted);
    if (withReview) std::fprintf(out, "  with lines to check  %10ld\n", totals.withLinesToCheck);
    if (withMotion) std::fprintf(out, "  with unsafe motion   %10ld\n", totals.withUnsafeMotion);
    std::fprintf(out, "  lines                %10ld\n", totals.lines);
    std::fprintf(out, "  time                 %10.2f s\n", totals.seconds);
    std::fprintf(out, "  lines per second     %10ld\n", totals.LinesPerSecond());
    if (totals.failed > 0) {
        std::fprintf(out, "Failed:\n");
        for (const BatchItem& item : items)
            if (item.status == BatchStatus::Failed) std::fprintf(out, "  %s\n", item.message.c_str());
    }
    if (totals.withUnsafeMotion > 0) {
        std::fprintf(out, "Unsafe motion (blocks the OSP program moves lower than the FANUC one):\n");
        for (const BatchItem& item : items)
            if (UnsafeBlocks(item) > 0) std::fprintf(out, "  %s: %ld\n", item.file.output.c_str(), UnsafeBlocks(item));
    }
    if (totals.notConverted > 0) {
        std::fprintf(out, "Not converted (the run was stopped by %s):\n", StopSignalName(StopSignal()));
        long listed = 0;
        for (const BatchItem& item : items)
            if (item.status == BatchStatus::NotConverted && listed++ < kNotConvertedListed)
                std::fprintf(out, "  %s\n", item.file.input.c_str());
        if (listed > kNotConvertedListed)
            std::fprintf(out, "  ... and %ld more (--summary-json lists every file)\n", listed - kNotConvertedListed);
    }
    std::fflush(out);
}

std::string SummaryJson(const std::vector<BatchItem>& items, const Totals& totals, bool withReview,
                        bool withMotion) {
    nlohmann::ordered_json summary{{"converted", totals.converted},
                                   {"failed", totals.failed},
                                   {"notConverted", totals.notConverted},
                                   {"skipped", totals.skipped},
                                   {"lines", totals.lines},
                                   {"seconds", totals.seconds}};
    if (withMotion) summary["withUnsafeMotion"] = totals.withUnsafeMotion;
    nlohmann::ordered_json& files = summary["files"] = nlohmann::ordered_json::array();
    for (const BatchItem& item : items) {
        nlohmann::ordered_json file;
        SetFileName(file, "input", item.file.input);
        SetFileName(file, "output", item.file.output);
        file["status"] = StatusText(item.status);
        file["message"] = item.message;
        file["lines"] = item.lines;
        file["encoding"] = item.encoding;
        file["linesToCheck"] = withReview ? nlohmann::ordered_json(item.linesToCheck) : nlohmann::ordered_json();
        if (item.motion) {
            nlohmann::ordered_json& motion = file["motion"] = nlohmann::ordered_json::object();
            for (int v = 0; v < kMotionVerdicts; ++v)
                motion[VerdictName(static_cast<MotionVerdict>(v))] = (*item.motion)[static_cast<size_t>(v)];
        }
        files.push_back(std::move(file));
    }
    return JsonText(summary) + "\n";
}

// The programs of the run, which no backup may replace.
std::shared_ptr<const RunPrograms> RunInputs(const std::vector<BatchItem>& items) {
    auto programs = std::make_shared<RunFiles>();
    for (const BatchItem& item : items) programs->AddProgram(item.file.input);
    return programs;
}

}  // namespace

int RunLibrary(CliOptions& options, std::vector<LibraryFile> files) {
    ReportWriter reports(options);
    std::vector<BatchItem> items;
    items.reserve(files.size());
    for (LibraryFile& file : files) items.emplace_back().file = std::move(file);

    BatchOptions batch;
    batch.jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    batch.encodings = options.encodings;
    batch.pass = options.pass;
    batch.replace = options.replace;
    if (batch.replace.backup != BackupControl::None) batch.replace.programs = RunInputs(items);
    batch.review = reports.Enabled();
    batch.checkMotion = options.checkMotion;
    batch.plot = options.plot.asked;

    const auto start = std::chrono::steady_clock::now();
    bool sideFileFailed = false;
    {
        LibraryProgress progress(stderr, !options.quiet, items.size());
        LibraryObserver observer(progress, reports, items.size(), options);
        RunBatch(items, batch, observer);
        observer.ReportTheRest(items);
        sideFileFailed = observer.SideFileFailed();
    }
    const Totals totals =
        Count(items, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Where each file is unsafe, in the order of the files.
    for (const BatchItem& item : items) ReportLines(item.motionListing);

    bool written = reports.Finish(StopSignal() != 0 ? StopSignalName(StopSignal()) : "");
    // When standard output carries the JSON summary, the text one goes aside.
    if (!options.quiet) PrintSummary(options.summaryFile == stdout ? stderr : stdout, items, totals, batch.review,
                                   batch.checkMotion);
    if (options.summaryFile != nullptr) {
        // The summary is written on a stop too: it says what was not done.
        if (!ReplaceContent(options.summaryFile, SummaryJson(items, totals, batch.review, batch.checkMotion))) {
            Report(MessageText(Msg::CannotWriteOwnFile, {options.summaryJson, "summary", SystemReason()}));
            if (options.summaryFile != stdout) RemoveIncomplete(options.summaryJson, options.summaryFile);
            written = false;
        }
        if (options.summaryFile != stdout && std::fclose(options.summaryFile) != 0) written = false;
    }
    if (StopSignal() != 0) return StoppedExitCode(StopSignal());
    if (totals.failed > 0 || !written || sideFileFailed) return kExitFileFailed;
    return totals.withUnsafeMotion > 0 ? kExitUnsafeMotion : kExitConverted;
}

}  // namespace mirelto::cli
