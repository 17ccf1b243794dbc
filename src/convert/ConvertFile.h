// The conversion pass: a FANUC program converted line by line into its OSP
// form.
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

#include <atomic>
#include <string>

#include "convert/EncodingDetection.h"
#include "convert/LineSink.h"
#include "convert/OutputReplace.h"
#include "convert/PassProgress.h"
#include "convert/Review.h"
#include "convert/Rules.h"
#include "interp/BlockInterpreter.h"

namespace mirelto {

// Whether the output goes to a stream (standard output, a device, a FIFO),
// written as the lines come, rather than to a file replaced whole.
bool OutputIsStream(const std::string& outputPath);

// "i/N".
std::string ProgressText(long index, long count);

// The message a front end gives when a program has been converted.
std::string CompletionMessage(const std::string& outputPath);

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

    // Handles one input line (line number from 1, for messages).  Failures
    // carry no location; the caller adds it.
    void Convert(std::string line, long lineNumber);
    // The same, on a line it may change (its first G28 is taken out).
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
    // Lets a review watch every block (nothing is written differently).
    void SetReview(Review* review) { review_ = review; }

private:
    // The lines the rules add; an OSP control would read a line of "%"
    // alone as the end of the tape, so none is ever written.
    class RuleLines : public LineSink {
    public:
        explicit RuleLines(LineSink& out) : out_(out) {}
        void AddLine(std::string_view line) override;
        void Clear() override { out_.Clear(); }

    private:
        LineSink& out_;
    };

    void Interpret(const std::string& line);
    void ReviewBlock(const std::string& asWritten, const std::string& line, long lineNumber, std::string& code,
                     std::string& comment);

    BlockInterpreter& nc_;
    LineSink& out_;
    RuleLines ruleLines_;
    RuleState rules_;
    long lastContentLine_;
    long readCounter_ = 0;
    bool percentSeen_ = false;
    long previousLine_ = 0;
    long currentLine_ = 0;
    Review* review_ = nullptr;
    bool keepModalState_ = false;
    std::string code_, comment_;  // the current block's texts, reusing their storage
};

struct EncodingOptions {
    // For input without a byte-order mark: kAutoEncoding runs the detection
    // chain, any other name is taken as it is.
    std::string input = "UTF-8";
    // Empty: the input's own (a named input encoding, or what the chain
    // chose, UTF-16 becoming UTF-8).
    std::string output = "UTF-8";
    std::string fallback = "CP1252";  // step 4 of the chain
};

// The encoding the output is written in.
std::string OutputEncodingFor(const InputEncoding& input, const EncodingOptions& encodings);

// How the pass treats the interpreter's history.
struct PassOptions {
    // No re-seed every 102 lines: the whole program's modal state is kept.
    bool keepModalState = false;
};

// Skipped: the output existed and no-clobber kept it; nothing was written.
enum class ConvertOutcome { Completed, Aborted, Skipped };

// Converts the file at inputPath into outputPath.  The interpreter is reset
// first, and the rules start from their start state, so that a result never
// depends on what an earlier pass (a failed one included) left behind.
// Gives Completed once the output is in place (the front end then gives
// CompletionMessage), Aborted when `progress` called the pass off.  Raises a
// ConversionError, with file and line where they apply, on any failure;
// after a failure or an abort nothing is written.
//
// "-" as inputPath is standard input; it, and any input that is not a
// regular file, is read only once.  "-" as outputPath is standard output,
// written as the lines are made: there, a failure comes after the lines
// before the failing one have gone out.  `replace` says what becomes of an
// existing output file (Skipped: no-clobber kept it, nothing was read).
ConvertOutcome ConvertFile(const std::string& inputPath, const std::string& outputPath, BlockInterpreter& interpreter,
                           PassProgress& progress, const EncodingOptions& encodings = {}, Review* review = nullptr,
                           const PassOptions& options = {}, const ReplaceOptions& replace = {});

// The pass of ConvertFile over the file for its review alone: nothing is
// written.  Run beside a conversion (on another thread, with its own
// interpreter), it gives the review at no cost to the conversion's time.
// `cancelled` is polled before every line.  Failures are raised as by
// ConvertFile.
ConvertOutcome ReviewFile(const std::string& inputPath, Review& review, const EncodingOptions& encodings,
                          const PassOptions& options, const std::atomic<bool>& cancelled);

// The same conversion of a program held in memory, with a new interpreter;
// gives the bytes the output file would hold.  `name` stands for the file in
// messages.
// `used`, when given, receives the input encoding.
std::string ConvertBytes(std::string_view bytes, const std::string& name, const EncodingOptions& encodings = {},
                         const PassOptions& options = {}, InputEncoding* used = nullptr);

}  // namespace mirelto
