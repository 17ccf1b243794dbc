#include "review/ReviewWorker.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "convert/ConversionPass.h"
#include "review/ReviewChecks.h"
#include "util/Errors.h"

namespace mirelto {

namespace {

// The whole-history reading keeps the blocks a conversion that keeps the
// modal state keeps after a cut, and cuts back more often: its memory stays
// beside the review's, which a long program fills.
constexpr int kKeptBlocks = ConversionPass::kKeptBlocks;
constexpr int kForgetAbove = 512;
// Blocks a batch holds, and the batches the pass may run ahead of the
// worker: enough to pay for the hand-over, few enough to stay small.
constexpr size_t kBatchBlocks = 512;
constexpr size_t kBatchesAhead = 4;
// How much nicer than the pass the worker runs (see Run).
constexpr int kWorkerNiceness = 10;

}  // namespace

ReviewWorker::ReviewWorker() : full_(std::make_unique<BlockInterpreter>()) {}

ReviewWorker::~ReviewWorker() { Stop(); }

void ReviewWorker::Stop() noexcept {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    filling_.reset();
    finished_ = true;
}

void ReviewWorker::Block(const WatchedBlock& block) {
    Told& told = Next();
    told.cleared = false;
    told.lineNumber = block.lineNumber;
    told.asWritten.assign(block.asWritten);
    told.line.assign(block.line);
    told.before = block.before;
    told.result.assign(block.result.begin(), block.result.end());
}

void ReviewWorker::OutputCleared() { Next().cleared = true; }

ReviewWorker::Told& ReviewWorker::Next() {
    if (filling_ && filling_->used == kBatchBlocks) Hand();
    if (!filling_) filling_ = std::make_unique<Batch>();
    Batch& batch = *filling_;
    if (batch.told.size() == batch.used) batch.told.emplace_back();
    return batch.told[batch.used++];
}

void ReviewWorker::Hand() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread(&ReviewWorker::Run, this);
    changed_.wait(lock, [this] { return waiting_.size() < kBatchesAhead || failed_; });
    if (failed_) std::rethrow_exception(failure_);
    waiting_.push_back(std::move(filling_));
    if (!spare_.empty()) {
        filling_ = std::move(spare_.front());
        spare_.pop_front();
        filling_->used = 0;
    }
    lock.unlock();
    changed_.notify_all();
}

void ReviewWorker::Run() {
    // A conversion the machinist waits for (the window converts while it
    // reads the review) must not slow down for the review: the worker takes
    // what the passes leave of the cores, and the pass it follows waits
    // when the batches ahead run out.  Linux sets the niceness per thread;
    // where it cannot be raised, the worker runs as it is.
    const auto self = static_cast<id_t>(gettid());
    errno = 0;
    const int niceness = getpriority(PRIO_PROCESS, self);
    if (errno == 0) setpriority(PRIO_PROCESS, self, niceness + kWorkerNiceness);
    for (;;) {
        std::unique_ptr<Batch> batch;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || ending_ || !waiting_.empty(); });
            if (stopping_ || waiting_.empty()) return;
            batch = std::move(waiting_.front());
            waiting_.pop_front();
        }
        changed_.notify_all();  // the pass may be waiting for room
        try {
            Work(*batch);
        } catch (...) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                failure_ = std::current_exception();
                failed_ = true;
            }
            changed_.notify_all();
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        spare_.push_back(std::move(batch));
    }
}

void ReviewWorker::Finish() {
    if (finished_) {
        if (failure_) std::rethrow_exception(failure_);
        return;
    }
    finished_ = true;
    if (!thread_.joinable()) {  // a short program: worked through here
        try {
            if (filling_) Work(*filling_);
        } catch (...) {
            failure_ = std::current_exception();
            throw;
        }
        filling_.reset();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (filling_ && filling_->used > 0) waiting_.push_back(std::move(filling_));
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
    if (failure_) std::rethrow_exception(failure_);
}

void ReviewWorker::Work(Batch& batch) {
    // A stop (the review dropped, the pass given up) need not wait for the
    // rest of the batch.
    for (size_t i = 0; i < batch.used && !stopping_.load(std::memory_order_relaxed); ++i) Handle(batch.told[i]);
}

void ReviewWorker::Handle(const Told& told) {
    if (told.cleared) {
        motion_.OutputCleared();
        return;
    }
    motion_.Compare(told.lineNumber, told.asWritten, told.result);
    const std::vector<std::string>& kept = FullHistoryResult(told);
    if (!kept.empty()) CheckAgainstKeptState(told, kept);
}

const std::vector<std::string>& ReviewWorker::FullHistoryResult(const Told& told) {
    if (fullReadingOff_) return none_;
    try {
        full_->ReadBlock(told.line);
        if (full_->BlockCount() > kForgetAbove) full_->ForgetOldBlocks(kKeptBlocks);
        RuleState state = told.before;
        fullLines_.lines.clear();
        RewriteLatestBlock(*full_, state, fullLines_, nullptr, fullCode_, fullComment_);
        fullLines_.lines.push_back(fullCode_);
        return fullLines_.lines == told.result ? none_ : fullLines_.lines;
    } catch (const ConversionError&) {
        fullReadingOff_ = true;  // the whole-history reading fails where the pass did not
        return none_;
    }
}

// The checks that show the kept state fire only where the whole history
// gives another result; they see the block as the whole-history reading
// took it.
void ReviewWorker::CheckAgainstKeptState(const Told& told, const std::vector<std::string>& kept) {
    const std::string_view code = full_->CodeTextView(0, codeScratch_);
    BlockInterpreter::CodeValuesOf(code, 'G', gCodes_);
    BlockInterpreter::CodeValuesOf(code, 'M', mCodes_);
    const ReviewedBlock block{*full_, code, true, told.result, kept, gCodes_, mCodes_};
    std::string_view text = motion_.KeptLine(told.lineNumber);  // kept once for all the line's entries
    const std::vector<ReviewCheck>& checks = ReviewChecks();
    for (size_t i = 0; i < checks.size(); ++i) {
        if (!checks[i].showsKeptState) continue;
        if (checks[i].fires != nullptr ? !checks[i].fires(block) : checks[i].why(block).empty()) continue;
        if (linesReadBack_) {
            entries_.push_back(ReviewEntry::WithKeptState(told.lineNumber, told.asWritten, i, kept, told.result, texts_));
            entries_.back().DropText();  // the input file keeps it
            continue;
        }
        if (text.data() == nullptr) text = texts_.Keep(told.asWritten);
        entries_.push_back(ReviewEntry::WithKeptState(told.lineNumber, text, i, kept, told.result, texts_));
    }
}

}  // namespace mirelto
