// The conversion pass on two threads.
//
// The pass re-seeds its interpreter every 102 lines from the 19 latest
// blocks, so the blocks of each run of lines between two re-seeds (a
// segment) depend on nothing but its own lines and the 19 before them.  Only
// the rules' state goes on from segment to segment.  Each segment is read
// into an interpreter of its own and through the rules, on a second thread
// or on this one, from the rule state the segment before it left or, while
// that is not known yet, a guess.  The segments are then written in order
// on this thread; one whose rules read a part of the guess that proves
// wrong goes through the rules again from the right state (its blocks are
// read already).  What is written, and every failure with its file and
// line, is what ConversionPass gives, line for line; only the moment a
// line's output is written comes later.
//
// For the pass without a watcher and with the re-seed (a watcher sees the
// interpreter block by block, and the kept modal state has no segments).
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "convert/ConversionPass.h"

namespace mirelto {

class ReadAheadPass {
public:
    // Segments taken but not yet written, at most: how far the reading runs
    // ahead of the writing, and the memory it holds.
    static constexpr size_t kSegmentsAhead = 8;

    // out, lastContentLine: as for ConversionPass; name: the file named in
    // failures.
    ReadAheadPass(LineSink& out, long lastContentLine, std::string name);
    // Stops the second thread (after the segment it works on).
    ~ReadAheadPass();
    ReadAheadPass(const ReadAheadPass&) = delete;
    ReadAheadPass& operator=(const ReadAheadPass&) = delete;

    // Takes one input line (numbered from 1), leaving `line` holding a
    // string to reuse.  The output of earlier lines may be written
    // meanwhile, and a failure of an earlier line raised, located at its
    // line.
    void Take(std::string& line, long lineNumber);
    // Writes the output of every line taken so far, or raises the failure
    // of the first line that has one.  It ends the pass: no line is taken
    // after it (Finish may follow).
    void Flush();
    // Flush, then the comment syntax error of the last line looked for, as
    // ConversionPass::Finish does.
    void Finish();

    // How many segments went through the rules a second time, their guess
    // having been wrong.
    long SegmentsRedone() const { return redone_; }
    // The line whose output or failure was being written when a failure
    // came out of it: where a pass line by line would have stood.  0 when
    // the failure came from elsewhere.
    long LineWritten() const { return writing_; }
    // For tests, before the first line: every segment starts its rules from
    // this state, even one whose right start is known, so that the check of
    // a guess and the second run are taken wherever the guess is wrong.
    void GuessAlways(const RuleState& guess) { fixedGuess_ = guess; }

private:
    // What the rules of one line need besides its block.
    struct LineFacts {
        long number;          // its line number
        long previous;        // the line the interpreter took before it; 0: none
        long tapeMarkBefore;  // the line of the first "%" when it stood right before; else 0
    };
    struct Segment;

    static bool IsStartOfTape(const std::string& line);
    void Append(std::string& line, const LineFacts& facts);
    void StartSegment(bool reseed);
    void Submit(Segment& segment);
    // Works the front segment out, here if need be, and writes it.
    void WriteFront();
    // Works a waiting segment out with `nc`; the lock is held on entry and
    // on return, not meanwhile.
    void WorkOn(Segment& segment, BlockInterpreter& nc, std::unique_lock<std::mutex>& lock);
    // The best rule state known to start `segment` from; under the lock.
    RuleState GuessFor(const Segment& segment) const;
    void Write(const Segment& segment);
    template <class Step>
    void Located(Step&& step, long line, long previous) const;
    void WorkOnSecondThread();
    static void TakeRuleOne(Segment& segment);
    static void Read(Segment& segment, BlockInterpreter& nc);
    static void ApplyRules(Segment& segment, BlockInterpreter& nc, const RuleState& start);

    LineSink& out_;
    long lastContentLine_;
    std::string name_;
    long readCounter_ = 0;
    bool percentSeen_ = false;
    long tapeMark_ = 0;  // the first "%", while no line has been taken after it
    long lastInterpreted_ = 0;
    long redone_ = 0;
    long writing_ = 0;
    bool alone_ = false;  // no second thread could be started
    std::optional<RuleState> fixedGuess_;

    std::vector<std::unique_ptr<Segment>> segments_;  // every segment made, in any stage
    std::vector<Segment*> spare_;
    Segment* filling_ = nullptr;  // the segment lines join
    std::deque<Segment*> ahead_;  // submitted and not yet written, in line order
    BlockInterpreter reader_;     // this thread's; the second thread has its own
    CommentState lastWrittenState_ = CommentState::NoComment;  // where the last line written left the comments

    std::mutex mutex_;
    RuleState afterWritten_;           // the rule state the segments written left; under the lock
    std::condition_variable waiting_;  // the second thread waits for a segment
    std::condition_variable done_;     // this thread waits for a segment worked out
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace mirelto
