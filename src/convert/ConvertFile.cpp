#include "convert/ConvertFile.h"

#include <sys/stat.h>

#include <vector>

#include "convert/TextFile.h"
#include "util/Errors.h"

namespace mirelto {

namespace {

constexpr std::string_view kStartOfTape = "%";
constexpr std::string_view kCompletedSentence = "\nFile conversion is completed.";

// The output would replace the input: refused before anything is read.
void RefuseSameFile(const std::string& inputPath, const std::string& outputPath) {
    if (inputPath.empty()) return;  // reported when the input is read
    struct stat in {}, out {};
    bool same = inputPath == outputPath;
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
    : nc_(interpreter), out_(out), lastContentLine_(lastContentLine) {}

void ConversionPass::Convert(std::string line, long lineNumber) {
    DetectReferenceReturn(line, rules_);

    if (line == kStartOfTape && !percentSeen_ && lineNumber < lastContentLine_) {
        percentSeen_ = true;
        out_.Clear();
        // The skipped line runs no rule, so its "G28" has nothing to raise.
        rules_.ReturnPending = false;
        return;
    }

    previousLine_ = currentLine_;
    currentLine_ = lineNumber;
    Interpret(line);

    const int c = nc_.BlockCount() - 1;
    std::string comment = nc_.GetCommentText(c);
    std::string code = nc_.GetCodeText(c);
    ApplyBlockRules(nc_, code, comment, rules_, out_);

    code += comment;
    if (code != kStartOfTape) out_.AddLine(code);
}

void ConversionPass::Interpret(const std::string& line) {
    if (readCounter_ <= kReseedThreshold) {
        nc_.ReadBlock(line);
        ++readCounter_;
        return;
    }
    // Re-seed: start the interpreter over from the latest blocks.
    std::vector<std::string> recent;
    recent.reserve(kReseedDepth);
    for (int i = nc_.BlockCount() - kReseedDepth; i <= nc_.BlockCount() - 1; ++i)
        recent.emplace_back(nc_.GetBlockText(i));
    nc_.Reset();
    for (const std::string& text : recent) nc_.ReadBlock(text);
    nc_.ReadBlock(line);
    readCounter_ = 0;
}

ConvertOutcome ConvertFile(const std::string& inputPath, const std::string& outputPath, kNcGeometry& interpreter,
                           ConvertHooks& hooks, const EncodingOptions& encodings) {
    RefuseSameFile(inputPath, outputPath);
    const ProgramShape shape = ScanProgramShape(inputPath, encodings.input);
    const long count = shape.lines;
    LineReader reader(inputPath, encodings.input);
    OutputFile output(outputPath, encodings.output);
    ConversionPass pass(interpreter, output, shape.lastContentLine);

    std::string line;
    for (long i = 0; i < count; ++i) {
        if (hooks.PumpAndPoll()) return ConvertOutcome::Aborted;
        if (!reader.Next(line)) break;  // the file shrank since it was counted
        hooks.ShowProgress(i, count);
        try {
            pass.Convert(line, i + 1);
        } catch (CommentSyntaxError& error) {
            error.SetLocation(inputPath, pass.PreviousInterpretedLine());
            throw;
        } catch (ConversionError& error) {
            if (error.File().empty()) error.SetLocation(inputPath, i + 1);
            throw;
        }
    }
    output.Commit();
    hooks.ShowMessageBox(CompletionMessage(outputPath));
    return ConvertOutcome::Completed;
}

}  // namespace mirelto
