#include "library/Batch.h"

#include <algorithm>
#include <cstdint>
#include <atomic>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "compare/MotionListing.h"
#include "run/ConversionWatcher.h"
#include "util/FileIo.h"
#include "review/Review.h"
#include "library/RunFiles.h"
#include "io/TextFile.h"
#include "interp/BlockInterpreter.h"
#include "util/Errors.h"

namespace mirelto {

namespace {

// The pass's hooks for one file of the batch: no messages, the stop request
// as the abort.
class BatchProgress : public PassProgress {
public:
    BatchProgress(BatchObserver& observer, size_t index, BatchItem& item)
        : observer_(observer), index_(index), item_(item) {}
    bool Cancelled() override { return observer_.StopRequested(); }
    // The line count is stored on each call, so an item abandoned part-way still shows how long
    // its program is.
    void ShowProgress(long index, long count) override {
        item_.lines = count;
        observer_.Progress(index_, index, count);
    }
    void ShowEncoding(const InputEncoding& encoding) override {
        item_.encoding = encoding.name;
        item_.encodingSaid = DescribeEncoding(encoding);
    }

private:
    BatchObserver& observer_;
    size_t index_;
    BatchItem& item_;
};

// A bare file name such as "A.nc" has an empty parent path and needs no folder. A folder that
// already exists is not an error for create_directories.
void CreateOutputFolder(const std::string& output) {
    std::filesystem::path folder = std::filesystem::path(output).parent_path();
    if (folder.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw OutputFileError(Msg::CannotCreateFolder, {folder.string(), error.message()}, {output});
}

void Fail(BatchItem& item, const std::string& message, const std::string& file, long line) {
    item.status = BatchStatus::Failed;
    item.message = message;
    item.failedFile = file;
    item.failedLine = line;
}

// Relies on the verdicts being numbered from 0 to kMotionVerdicts - 1, since the loop number
// serves both as verdict and as array index.
std::array<long, kMotionVerdicts> MotionCounts(const MotionCheck& check) {
    std::array<long, kMotionVerdicts> counts{};
    for (int v = 0; v < kMotionVerdicts; ++v) counts[static_cast<size_t>(v)] = check.Count(static_cast<MotionVerdict>(v));
    return counts;
}

// The file's conversion, with what the options ask of it.  Every allocation
// of it is made here, so that memory running out is the file's failure.
void ConvertChecked(BatchItem& item, size_t index, const BatchOptions& options, BatchObserver& observer) {
    const LibraryFile& file = item.file;
    BatchProgress progress(observer, index, item);
    BlockInterpreter interpreter;
    std::shared_ptr<Review> review;
    if (options.review) review = std::make_shared<Review>(file.input, file.output);
    std::unique_ptr<PathPlot> plot;
    if (options.plot) plot = std::make_unique<PathPlot>(PlotTitle(file.input));
    std::unique_ptr<MotionCheck> check;
    PassWatcher* watcher = ConversionWatcher(review.get(), options.checkMotion, plot.get(), check);
    CreateOutputFolder(file.output);
    // A FIFO or a device found where an output goes would hold the run up
    // (a FIFO without a reader) or take a program meant for a file.
    if (IsStreamPath(file.output)) throw OutputFileError(Msg::OutputNotAFile, {}, {file.output});
    const ConvertOutcome outcome = ConvertFile(file.input, file.output, interpreter, progress, options.encodings,
                                               watcher, options.pass, options.replace);
    if (outcome != ConvertOutcome::Completed) {
        item.status = outcome == ConvertOutcome::Skipped ? BatchStatus::Skipped : BatchStatus::NotConverted;
        return;
    }
    item.status = BatchStatus::Converted;
    if (options.checkMotion) {
        const MotionCheck& motion = review ? review->Motion() : *check;
        item.motion = MotionCounts(motion);
        item.motionListing = MotionListing(motion, file.input);
    }
    if (review) {
        item.linesToCheck = review->LinesToCheck();
        observer.Reviewed(index, item, *review);
    }
    if (plot) observer.Plotted(index, item, *plot);
}

void ConvertItem(BatchItem& item, size_t index, const BatchOptions& options, const RunFiles& run,
                 BatchObserver& observer) {
    const LibraryFile& file = item.file;
    if (!file.sameOutputAs.empty()) {
        Fail(item, DescribeClash(file.input, file.output, RunFile{file.output, false, file.sameOutputAs}), file.input,
             0);
        return;
    }
    if (std::optional<RunFile> clash = run.OutputClash(file.output, file.input)) {
        Fail(item, DescribeClash(file.input, file.output, *clash), file.input, 0);
        return;
    }
    try {
        ConvertChecked(item, index, options, observer);
    } catch (const ConversionError& error) {
        Fail(item, error.File().empty() ? file.input + ": " + error.Describe() : error.Describe(),
             error.File().empty() ? file.input : error.File(), error.Line());
    } catch (const std::exception& error) {
        Fail(item, DescribeFailure(file.input, error), file.input, 0);
    }
}

// A failure of the run's own bookkeeping for a file (memory ran out while
// it was told or its failure written): the file failed, said without
// allocating more.
void FailQuietly(BatchItem& item) noexcept {
    item.status = BatchStatus::Failed;
    try {
        item.message = item.file.input + ": " + MessageText(Msg::MemoryRanOut);
    } catch (...) {
        item.message.clear();
    }
}

// The largest files first: the last files to start are then small ones, so
// no thread is left converting a large file alone at the end.
std::vector<size_t> LargestFirst(const std::vector<BatchItem>& items) {
    std::vector<std::pair<std::uintmax_t, size_t>> sized;
    sized.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        std::error_code error;
        std::uintmax_t size = std::filesystem::file_size(items[i].file.input, error);
        // A file whose size cannot be read counts as 0 and goes to the end, but stays in the order
        // so that it still gets a status. Sizes 10, 300, unreadable, 300 give the order 1, 3, 0,
        // 2; the stable sort keeps equal sizes in list order.
        sized.emplace_back(error ? 0 : size, i);
    }
    std::stable_sort(sized.begin(), sized.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<size_t> order;
    order.reserve(sized.size());
    for (const auto& entry : sized) order.push_back(entry.second);
    return order;
}

}  // namespace

void RunBatch(std::vector<BatchItem>& items, const BatchOptions& options, BatchObserver& observer) {
    const std::vector<size_t> order = options.jobs > 1 ? LargestFirst(items) : std::vector<size_t>();
    RunFiles run;
    for (const BatchItem& item : items) run.Add(item.file.input, item.file.output);
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t n; (n = next.fetch_add(1)) < items.size();) {
            const size_t i = order.empty() ? n : order[n];
            BatchItem& item = items[i];
            if (item.status != BatchStatus::Waiting) continue;
            if (observer.StopRequested()) return;
            item.status = BatchStatus::Converting;
            try {
                observer.Started(i, item);
                ConvertItem(item, i, options, run, observer);
                observer.Finished(i, item);
            } catch (...) {  // nothing leaves a worker: it would end the program
                FailQuietly(item);
            }
        }
    };
    const size_t threads = std::min<size_t>(static_cast<size_t>(std::max(options.jobs, 1)), items.size());
    {
        std::vector<std::jthread> workers;
        workers.reserve(threads);
        for (size_t t = 1; t < threads; ++t) {
            try {
                workers.emplace_back(work);
            } catch (const std::system_error& error) {
                // A process limit or too little memory for another stack:
                // the threads there are do the work.
                observer.FewerThreads(workers.size() + 1, threads, error.code().message());
                break;
            } catch (const std::bad_alloc&) {
                observer.FewerThreads(workers.size() + 1, threads, MessageText(Msg::MemoryRanOut));
                break;
            }
        }
        work();
    }
    for (BatchItem& item : items)
        if (item.status == BatchStatus::Waiting) item.status = BatchStatus::NotConverted;
}

std::string DescribeFailure(const std::string& file, const std::exception& error) {
    // The pointer form of dynamic_cast gives null for other exceptions instead of throwing, so
    // they fall through to their own what() text.
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return file + ": " + MessageText(Msg::MemoryRanOut);
    return file + ": " + error.what();
}

const char* StatusText(BatchStatus status) {
    switch (status) {
        case BatchStatus::Waiting: return "waiting";
        case BatchStatus::Converting: return "converting";
        case BatchStatus::Converted: return "converted";
        case BatchStatus::Failed: return "failed";
        case BatchStatus::NotConverted: return "not converted";
        case BatchStatus::Skipped: return "skipped";
    }
    // Reached only for a value outside the enumeration; with no default label above, compilers can
    // warn when a new status lacks its text.
    return "";
}

}  // namespace mirelto
