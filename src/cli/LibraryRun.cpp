#include "cli/LibraryRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "cli/LibraryProgress.h"
#include "cli/ReplaceArguments.h"
#include "cli/ReportWriter.h"
#include "cli/Signals.h"
#include "convert/Batch.h"
#include "util/Errors.h"
#include "util/JsonText.h"

namespace mirelto::cli {

namespace {

constexpr long kLinesPerCount = 4096;  // lines between two counts for the progress line
// A run stopped early may leave thousands of files; the summary names the first few.
constexpr long kNotConvertedListed = 20;

class LibraryObserver : public BatchObserver {
public:
    LibraryObserver(LibraryProgress& progress, bool verbose) : progress_(progress), verbose_(verbose) {}
    bool StopRequested() override { return StopSignal() != 0; }
    void Started(size_t, const BatchItem& item) override { progress_.FileStarted(item.file.input); }
    void Progress(size_t, long line, long) override {
        if ((line + 1) % kLinesPerCount == 0) progress_.LinesDone(kLinesPerCount);
    }
    void Finished(size_t, const BatchItem& item) override {
        if (item.status == BatchStatus::Converted) progress_.LinesDone(item.lines % kLinesPerCount);
        if (verbose_ && !item.encodingSaid.empty())
            progress_.Message("mirelto-cli: " + item.file.input + ": encoding " + item.encodingSaid);
        if (item.status == BatchStatus::Failed) progress_.Message("mirelto-cli: " + item.message);
        if (item.status == BatchStatus::Skipped) progress_.Message("mirelto-cli: " + NotReplacedMessage(item.file.output));
        progress_.FileFinished();
    }

private:
    LibraryProgress& progress_;
    bool verbose_;
};

struct Totals {
    long converted = 0, failed = 0, notConverted = 0, skipped = 0, withLinesToCheck = 0, lines = 0;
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
                break;
            case BatchStatus::Failed: ++totals.failed; break;
            case BatchStatus::Skipped: ++totals.skipped; break;
            default: ++totals.notConverted; break;
        }
    }
    return totals;
}

void PrintSummary(const std::vector<BatchItem>& items, const Totals& totals, bool withReview) {
    std::printf("Library conversion: %zu files\n", items.size());
    std::printf("  converted            %10ld\n", totals.converted);
    std::printf("  failed               %10ld\n", totals.failed);
    if (totals.skipped > 0) std::printf("  skipped              %10ld\n", totals.skipped);
    if (totals.notConverted > 0) std::printf("  not converted        %10ld\n", totals.notConverted);
    if (withReview) std::printf("  with lines to check  %10ld\n", totals.withLinesToCheck);
    std::printf("  lines                %10ld\n", totals.lines);
    std::printf("  time                 %10.2f s\n", totals.seconds);
    std::printf("  lines per second     %10ld\n", totals.LinesPerSecond());
    if (totals.failed > 0) {
        std::printf("Failed:\n");
        for (const BatchItem& item : items)
            if (item.status == BatchStatus::Failed) std::printf("  %s\n", item.message.c_str());
    }
    if (totals.notConverted > 0) {
        std::printf("Not converted (the run was stopped by %s):\n", StopSignalName(StopSignal()));
        long listed = 0;
        for (const BatchItem& item : items)
            if (item.status == BatchStatus::NotConverted && listed++ < kNotConvertedListed)
                std::printf("  %s\n", item.file.input.c_str());
        if (listed > kNotConvertedListed)
            std::printf("  ... and %ld more (--summary-json lists every file)\n", listed - kNotConvertedListed);
    }
    std::fflush(stdout);
}

std::string SummaryJson(const std::vector<BatchItem>& items, const Totals& totals, bool withReview) {
    std::string out = "{\"converted\":" + std::to_string(totals.converted) +
                      ",\"failed\":" + std::to_string(totals.failed) +
                      ",\"notConverted\":" + std::to_string(totals.notConverted) +
                      ",\"skipped\":" + std::to_string(totals.skipped) +
                      ",\"lines\":" + std::to_string(totals.lines) + ",\"seconds\":" + std::to_string(totals.seconds) +
                      ",\"files\":[";
    for (size_t i = 0; i < items.size(); ++i) {
        const BatchItem& item = items[i];
        out += std::string(i == 0 ? "" : ",") + "{\"input\":" + JsonString(item.file.input) +
               ",\"output\":" + JsonString(item.file.output) + ",\"status\":" + JsonString(StatusText(item.status)) +
               ",\"message\":" + JsonString(item.message) + ",\"lines\":" + std::to_string(item.lines) +
               ",\"encoding\":" + JsonString(item.encoding) +
               ",\"linesToCheck\":" + (withReview ? std::to_string(item.linesToCheck) : "null") + "}";
    }
    return out + "]}\n";
}

// The report and the summary may be written inside the library; they are no
// programs of it (a report.txt would be chosen by its extension).
void DropOwnFiles(std::vector<BatchItem>& items, const std::vector<std::string>& ownFiles) {
    std::erase_if(items, [&](const BatchItem& item) {
        return std::any_of(ownFiles.begin(), ownFiles.end(), [&](const std::string& own) {
            std::error_code error;
            return !own.empty() && own != "-" && std::filesystem::equivalent(own, item.file.input, error);
        });
    });
}

// The programs of the run, which no backup may replace.
std::shared_ptr<const FileSet> RunInputs(const std::vector<BatchItem>& items) {
    auto inputs = std::make_shared<FileSet>();
    for (const BatchItem& item : items) inputs->Add(item.file.input);
    return inputs;
}

}  // namespace

int RunLibrary(CliOptions& options) {
    ReportWriter reports(options);
    std::vector<BatchItem> items;
    try {
        ProgramChoice choice{options.includes, options.encodings.input};
        for (LibraryFile& file : FindLibraryFiles(options.paths, choice, options.outputDir))
            items.emplace_back().file = std::move(file);
        DropOwnFiles(items, {options.report, options.summaryJson});
    } catch (const ConversionError& error) {
        Report(error.Describe());
        if (options.summaryFile != nullptr && options.summaryFile != stdout) std::fclose(options.summaryFile);
        return kExitUsage;
    }

    BatchOptions batch;
    batch.jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    batch.encodings = options.encodings;
    batch.pass = options.pass;
    batch.replace = options.replace;
    if (batch.replace.backup != BackupControl::None) batch.replace.inputs = RunInputs(items);
    batch.review = reports.Enabled();
    batch.reviewJson = reports.Json();

    const auto start = std::chrono::steady_clock::now();
    {
        LibraryProgress progress(stderr, !options.quiet, items.size());
        LibraryObserver observer(progress, options.verbose);
        RunBatch(items, batch, observer);
    }
    const Totals totals =
        Count(items, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

    for (const BatchItem& item : items)
        if (item.status == BatchStatus::Converted && batch.review) reports.Add(item.review);
    if (!options.quiet) PrintSummary(items, totals, batch.review);
    if (options.summaryFile != nullptr) {
        // The summary is written on a stop too: it says what was not done.
        if (!ReplaceContent(options.summaryFile, SummaryJson(items, totals, batch.review)))
            Report(options.summaryJson + ": cannot write the summary");
        if (options.summaryFile != stdout) std::fclose(options.summaryFile);
    }
    if (StopSignal() != 0) {
        reports.Discard();
        return StoppedExitCode(StopSignal());
    }
    return totals.failed > 0 ? kExitFileFailed : kExitConverted;
}

}  // namespace mirelto::cli
