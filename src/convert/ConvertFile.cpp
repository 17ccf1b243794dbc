/*
 * Converts a whole program, from a file, a stream or memory, by reading it twice: once to learn
 * its shape, once to convert it. The shape gives the number of lines and the last one with
 * content, which the pass needs to tell a leading tape mark from a closing one. RunPass drives the
 * loop, polling the hooks, feeding each line to ConversionPass::Take and giving failures their
 * file and line. ConvertFile finishes or commits its output only after a completed pass, while
 * ConvertBytes runs the same loop with hooks that do nothing.
 */
#include "convert/ConvertFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "convert/ProgramInput.h"
#include "convert/StreamOutput.h"
#include "convert/TextFile.h"
#include "util/Errors.h"

namespace mirelto {

namespace {

constexpr std::string_view kStartOfTape = "%";
constexpr std::string_view kCompletedSentence = "\nFile conversion is completed.";

// The output would replace the input: refused before anything is read.
void RefuseSameFile(const std::string& inputPath, const std::string& outputPath) {
    if (inputPath.empty() || inputPath == kStandardStream) return;  // a stream is copied first
    struct stat in {}, out {};
    bool same = inputPath == outputPath;
    // Two names for one file, such as a hard or symbolic link, share device and inode. An output
    // that does not exist yet makes stat fail and so counts as different.
    if (!same && ::stat(inputPath.c_str(), &in) == 0 && ::stat(outputPath.c_str(), &out) == 0)
        same = in.st_dev == out.st_dev && in.st_ino == out.st_ino;
    if (same) {
        SameFileError error("the output would replace the input file itself");
        error.SetLocation(inputPath, 0);
        throw error;
    }
}

}  // namespace

std::string ProgressText(long index, long count) { return std::to_string(index) + "/" + std::to_string(count); }

std::string CompletionMessage(const std::string& outputPath) {
    return outputPath + std::string(kCompletedSentence);
}

ConversionPass::ConversionPass(kNcGeometry& interpreter, LineSink& out, long lastContentLine)
    : nc_(interpreter), out_(out), ruleLines_(out), lastContentLine_(lastContentLine) {}

void ConversionPass::RuleLines::AddLine(std::string_view line) {
    if (line != kStartOfTape) out_.AddLine(line);
}

bool ConversionPass::IsTapeMark(std::string_view line) {
    // A mark must contain "%", so other lines are answered without the copy that the detection
    // needs, since it changes its argument.
    if (line.find(kStartOfTape) == std::string_view::npos) return false;  // most lines: no copy
    std::string text(line);
    RuleState scratch;
    DetectReferenceReturn(text, scratch);
    return text == kStartOfTape;
}

// Takes the line by value, so the changes Take makes stay in this copy and the caller's string is
// left alone.
void ConversionPass::Convert(std::string line, long lineNumber) { Take(line, lineNumber); }

void ConversionPass::Take(std::string& line, long lineNumber) {
    // Saved before the detection below alters the line, and only when a review will want it.
    const std::string asWritten = review_ ? line : std::string();
    DetectReferenceReturn(line, rules_);

    if (line == kStartOfTape && !percentSeen_ && lineNumber < lastContentLine_) {
        percentSeen_ = true;
        out_.Clear();
        // The skipped line runs no rule, so its "G28" has nothing to raise.
        rules_.ReturnPending = false;
        return;
    }

    // Both numbers move before the interpreter reads, so they are right if it throws. A skipped
    // mark has returned already and does not count as an interpreted line.
    previousLine_ = currentLine_;
    currentLine_ = lineNumber;
    Interpret(line);

    const int c = nc_.BlockCount() - 1;
    std::string& comment = comment_;
    std::string& code = code_;
    comment = nc_.GetCommentText(c);
    std::string scratch;
    // The view may point into scratch, so the text is copied into code, which the rules can then
    // work on.
    code.assign(nc_.CodeTextView(c, scratch));
    if (review_) {
        ReviewBlock(asWritten, line, lineNumber, code, comment);
        return;
    }
    ApplyBlockRules(nc_, code, comment, rules_, ruleLines_);

    // Code and comment go to the rules apart and are joined only afterwards.
    code += comment;
    if (code != kStartOfTape) out_.AddLine(code);
}

// The same steps as Convert, with the review watching: it sees what the rules
// add and give, and the lines reach the output just the same.
void ConversionPass::ReviewBlock(const std::string& asWritten, const std::string& line, long lineNumber,
                                 std::string& code, std::string& comment) {
    // Keeps a copy of each added line for the review, then passes it to ruleLines_, which drops a
    // lone "%". The review can therefore hold a "%" that the output does not.
    class Tee : public LineSink {
    public:
        explicit Tee(LineSink& out) : out_(out) {}
        void AddLine(std::string_view text) override {
            lines.emplace_back(text);
            out_.AddLine(text);
        }
        void Clear() override { out_.Clear(); }
        std::vector<std::string> lines;

    private:
        LineSink& out_;
    } tee(ruleLines_);
    // The review compares against the state the rules started from, so it is copied before they
    // update rules_.
    const RuleState before = rules_;
    ApplyBlockRules(nc_, code, comment, rules_, tee, review_);
    code += comment;
    if (code != kStartOfTape) out_.AddLine(code);
    tee.lines.push_back(code);
    review_->TakeBlock(lineNumber, asWritten, line, nc_, before, tee.lines);
}

void ConversionPass::Interpret(const std::string& line) {
    // The counter lets 101 lines through, at values 0 to 100; the next one re-seeds and sets it
    // back to 0.
    if (readCounter_ <= kReseedThreshold) {
        nc_.ReadBlock(line);
        ++readCounter_;
        return;
    }
    // Re-seed: start the interpreter over from the latest blocks.
    std::vector<std::string> recent;
    recent.reserve(kReseedDepth);
    // At a count of 101 this takes blocks 82 to 100 in their original order. The texts must be
    // copied before Reset, which starts the history over.
    for (int i = nc_.BlockCount() - kReseedDepth; i <= nc_.BlockCount() - 1; ++i)
        recent.emplace_back(nc_.GetBlockText(i));
    nc_.Reset();
    for (const std::string& text : recent) nc_.ReadBlock(text);
    nc_.ReadBlock(line);
    readCounter_ = 0;
}

namespace {

// PumpAndPoll answers false throughout, so a pass run with these hooks cannot end as Aborted.
class SilentHooks : public ConvertHooks {
public:
    bool PumpAndPoll() override { return false; }
    void ShowProgress(long, long) override {}
    void ShowMessageBox(const std::string&) override {}
};

// Every line of the program through the pass; failures get the file and line.
ConvertOutcome RunPass(LineReader& reader, const ProgramShape& shape, LineSink& out, kNcGeometry& interpreter,
                       ConvertHooks& hooks, const std::string& name, Review* review = nullptr) {
    ConversionPass pass(interpreter, out, shape.lastContentLine);
    pass.SetReview(review);
    std::string line;
    for (long i = 0; i < shape.lines; ++i) {
        // Polled before the line is read, so a stop leaves no line half handled.
        if (hooks.PumpAndPoll()) return ConvertOutcome::Aborted;
        if (!reader.Next(line)) break;  // the file shrank since it was counted
        hooks.ShowProgress(i, shape.lines);
        try {
            pass.Take(line, i + 1);
        } catch (CommentSyntaxError& error) {
            error.SetLocation(name, pass.PreviousInterpretedLine());
            throw;
        } catch (ConversionError& error) {
            // A location set deeper down is kept; i counts from 0 and messages from 1.
            if (error.File().empty()) error.SetLocation(name, i + 1);
            throw;
        }
    }
    return ConvertOutcome::Completed;
}

}  // namespace

ConvertOutcome ConvertFile(const std::string& inputPath, const std::string& outputPath, kNcGeometry& interpreter,
                           ConvertHooks& hooks, const EncodingOptions& encodings, Review* review) {
    RefuseSameFile(inputPath, outputPath);
    ProgramInput input(inputPath, [&hooks] { return hooks.PumpAndPoll(); });
    if (input.Stopped()) return ConvertOutcome::Aborted;
    // The first reader is used up by the scan, so the input is opened again for the pass.
    const ProgramShape shape = ScanProgramShape(*input.Open(encodings.input), &ConversionPass::IsTapeMark);
    std::unique_ptr<LineReader> reader = input.Open(encodings.input);
    if (outputPath == kStandardStream) {
        // The pass empties its output at the first mark, if something follows it.
        const bool clearComing = shape.firstMarkedLine != 0 && shape.firstMarkedLine < shape.lastContentLine;
        // Lines sent to standard output cannot be taken back, so the stream is told beforehand
        // whether the pass will clear it.
        StreamOutput output(STDOUT_FILENO, outputPath, encodings.output, clearComing);
        if (RunPass(*reader, shape, output, interpreter, hooks, input.Name(), review) == ConvertOutcome::Aborted)
            return ConvertOutcome::Aborted;
        output.Finish();
    } else {
        OutputFile output(outputPath, encodings.output);
        if (RunPass(*reader, shape, output, interpreter, hooks, input.Name(), review) == ConvertOutcome::Aborted)
            return ConvertOutcome::Aborted;
        // An abort or an exception leaves this block before the commit.
        output.Commit();
    }
    hooks.ShowMessageBox(CompletionMessage(outputPath));
    return ConvertOutcome::Completed;
}

std::string ConvertBytes(std::string_view bytes, const std::string& name, const EncodingOptions& encodings) {
    // Counting uses up this reader; the conversion gets a fresh one over the same bytes.
    LineReader counter(bytes, name, encodings.input);
    const ProgramShape shape = ScanProgramShape(counter);
    LineReader reader(bytes, name, encodings.input);
    MemoryOutput output(encodings.output);
    kNcGeometry interpreter;
    SilentHooks hooks;
    // The outcome is ignored because the silent hooks cannot abort; failures leave as exceptions
    // carrying name.
    RunPass(reader, shape, output, interpreter, hooks, name);
    return output.Bytes();
}

}  // namespace mirelto
