// The half of the review that never asks the pass's own interpreter: the
// whole-history reading, with the checks that hold the pass's result
// against it, and the motion check.  It takes the pass's blocks as copies,
// in batches, and works through them on a thread of its own, so that the
// review costs the pass little more than its own checks.  A short program
// (less than one batch) is worked through at the end, on the caller's
// thread, with no thread started.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "convert/PassWatcher.h"
#include "interp/BlockInterpreter.h"
#include "nc/CodeNumbers.h"
#include "review/MotionCheck.h"
#include "review/ReviewEntry.h"
#include "review/TextPool.h"

namespace mirelto {

class ReviewWorker {
public:
    ReviewWorker();
    ~ReviewWorker();  // stops the thread, dropping what it has not done
    ReviewWorker(const ReviewWorker&) = delete;
    ReviewWorker& operator=(const ReviewWorker&) = delete;

    // Before the first block: the pass keeps the whole modal state itself,
    // so there is no re-seed to compare with.
    void KeepsModalState() { fullReadingOff_ = true; }
    // Before the first block: who is told the motion check's moves (on the
    // worker's thread).
    void WatchMotion(MotionObserver* observer) { motion_.SetObserver(observer); }
    // Before the first block: keep no input line, and the motion findings
    // as lines only (Review::ReadLinesBack).
    void ReadLinesBack() {
        motion_.KeepLinesOnly();
        linesReadBack_ = true;
    }

    // What the pass tells, copied for the worker.  Each may raise what
    // failed on the worker's thread.
    void Block(const WatchedBlock& block);
    void OutputCleared();

    // Works through every block told so far and waits for the thread;
    // raises what failed there.  Only then may the results below be read.
    void Finish();
    // Stops the thread, dropping the blocks it has not worked through, and
    // tells the motion check's observer nothing more; Finish then adds
    // nothing.
    void Stop() noexcept;
    const MotionCheck& Motion() const { return motion_; }
    // The lines the worker's checks flagged, in line order, handed over.
    std::vector<ReviewEntry> TakeEntries() { return std::move(entries_); }

private:
    // One thing the pass told, as the worker keeps it.
    struct Told {
        bool cleared = false;  // the first "%" dropped the output
        long lineNumber = 0;
        std::string asWritten, line;
        RuleState before;
        std::vector<std::string> result;
    };
    struct Batch {
        std::vector<Told> told;  // grown once, its strings' storage reused
        size_t used = 0;
    };

    Told& Next();
    void Hand();  // the filled batch to the thread, started at the first
    void Run();   // the thread
    void Work(Batch& batch);
    void Handle(const Told& told);
    // What the rules give the line when the whole history is kept; empty
    // when that is the same as the result.
    const std::vector<std::string>& FullHistoryResult(const Told& told);
    void CheckAgainstKeptState(const Told& told, const std::vector<std::string>& kept);

    // Between the two threads.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Batch>> waiting_, spare_;
    bool ending_ = false, failed_ = false;
    std::atomic<bool> stopping_{false};  // also read between the blocks of a batch
    std::exception_ptr failure_;
    std::thread thread_;
    // The pass's side.
    std::unique_ptr<Batch> filling_;
    bool finished_ = false;

    // The worker's side.
    // An interpreter that takes every line and is never re-seeded; it
    // forgets old blocks, but not their modal state.
    std::unique_ptr<BlockInterpreter> full_;
    bool fullReadingOff_ = false;
    class Capture : public LineSink {
    public:
        void AddLine(std::string_view line) override { lines.emplace_back(line); }
        void Clear() override { lines.clear(); }
        std::vector<std::string> lines;
    } fullLines_;
    const std::vector<std::string> none_;
    std::string fullCode_, fullComment_, codeScratch_;
    CodeNumbers gCodes_, mCodes_;
    MotionCheck motion_{true};
    bool linesReadBack_ = false;
    std::vector<ReviewEntry> entries_;
    TextPool texts_;
};

}  // namespace mirelto
