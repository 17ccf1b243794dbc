// The conversion pass: a FANUC program converted line by line into its OSP
// form, free of files.
//
// For every line: pump and poll for an abort, show the progress "i/N", skip
// the first "%" line (which empties the output collected so far), let the
// interpreter take the line, apply the rules, and write the block's own line
// unless it is exactly "%".  Every 102nd line handed to the interpreter
// resets it and re-reads the 19 latest blocks first, which keeps its history
// short; on request the pass instead keeps the whole modal state and only
// forgets old blocks.  After the last line, its comment state is checked as
// the next line would have checked it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "motion/MotionModel.h"
#include "convert/PassWatcher.h"
#include "convert/Rules.h"
#include "interp/BlockInterpreter.h"
#include "io/KeptLines.h"
#include "io/LineSink.h"

namespace mirelto {

// How the pass treats the interpreter's history.
struct PassOptions {
    // No re-seed every 102 lines: the whole program's modal state is kept.
    bool keepModalState = false;
};

// The lines the rules add; an OSP control would read a line of "%" alone as
// the end of the tape, so none is ever written.
class RuleLines : public LineSink {
public:
    explicit RuleLines(LineSink& out) : out_(out) {}
    void AddLine(std::string_view line) override;
    void Clear() override { out_.Clear(); }

private:
    LineSink& out_;
};

// The part of the pass that turns one line into output lines, free of files.
class ConversionPass {
public:
    static constexpr long kReseedThreshold = 100;
    static constexpr int kReseedDepth = 19;
    // With the modal state kept, the history is cut back to kKeptBlocks
    // whenever it grows beyond kForgetAbove, which bounds its memory.
    static constexpr int kForgetAbove = 4096;
    static constexpr int kKeptBlocks = 64;

    // lastContentLine: the last line of the program that is not blank.  A
    // first "%" line with nothing after it ends the tape instead of
    // starting it, and does not empty the output.
    ConversionPass(BlockInterpreter& interpreter, LineSink& out, long lastContentLine);

    // Handles one input line (line number from 1, for messages); the line
    // is the pass's to change (its first G28 is taken out).  Failures carry
    // no location; the caller adds it.
    void Take(std::string& line, long lineNumber);
    // Whether the pass reads a line as the start-of-tape mark (when it is
    // the first one and something follows it).
    static bool IsTapeMark(std::string_view line);
    // The line the interpreter took before the current one: the one a
    // comment syntax error is found in.
    long PreviousInterpretedLine() const { return previousLine_; }
    // After the last line: a comment syntax error in it has no next line to
    // find it, so it is looked for here.  Raises CommentSyntaxError located
    // at that line.
    void Finish(const std::string& name);
    // Never re-seeds: the interpreter keeps the whole program's modal state,
    // forgetting only old blocks.
    void KeepModalState(bool keep) { keepModalState_ = keep; }
    // Lets a watcher see every block (nothing is written differently).
    void SetWatcher(PassWatcher* watcher) { watcher_ = watcher; }

private:
    void Interpret(const std::string& line);
    void WatchedRewrite(const std::string& line, long lineNumber);

    BlockInterpreter& nc_;
    LineSink& out_;
    RuleLines ruleLines_;
    RuleState rules_;
    long lastContentLine_;
    long readCounter_ = 0;
    bool percentSeen_ = false;
    long previousLine_ = 0;
    long currentLine_ = 0;
    PassWatcher* watcher_ = nullptr;
    bool keepModalState_ = false;
    std::string code_, comment_;  // the current block's texts, reusing their storage
    std::vector<std::string> recent_;  // the blocks a re-seed reads again, reusing their storage
    std::string asWritten_;  // the watched line as written, reusing its storage
    KeptLines watched_;      // what the rules gave the watched block
    // Where a FANUC control takes the tool, for the heights rule 10 writes.
    motion::MotionModel toolPath_{Dialect::Fanuc, motion::Findings::Dropped};
};

// Rules 2 to 10 on the interpreter's latest block: the lines they add go to
// `added`; `code` becomes the block's own line (its code, then its
// comments).  The one tail of every pass, the review's second reading too.
void RewriteLatestBlock(const BlockInterpreter& nc, RuleState& rules, LineSink& added, RuleObserver* observer,
                        std::string& code, std::string& comment);

}  // namespace mirelto
