#include "run/ConvertFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "convert/ConversionPass.h"
#include "io/ProgramInput.h"
#include "io/StreamOutput.h"
#include "io/TextFile.h"
#include "util/Errors.h"
#include "util/FileIdentity.h"
#include "util/FileIo.h"

namespace mirelto {

namespace {

constexpr std::string_view kCompletedSentence = "\nFile conversion is completed.";

// The output would replace the input: refused before anything is read.
void RefuseSameFile(const std::string& inputPath, const std::string& outputPath) {
    if (inputPath.empty() || inputPath == kStandardStream) return;  // a stream is copied first
    if (inputPath == outputPath || SameFile(inputPath, outputPath)) throw SameFileError(Msg::OutputIsInput, {}, {inputPath});
}

// The descriptor a stream output writes to: standard output, or the device
// or FIFO opened for writing.
class StreamDescriptor {
public:
    explicit StreamDescriptor(const std::string& path) {
        if (path == kStandardStream) return;
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) throw OutputFileError(Msg::CannotOpenForWriting, {SystemReason()}, {path});
    }
    ~StreamDescriptor() {
        if (fd_ != STDOUT_FILENO) ::close(fd_);
    }
    StreamDescriptor(const StreamDescriptor&) = delete;
    StreamDescriptor& operator=(const StreamDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_ = STDOUT_FILENO;
};

}  // namespace

bool OutputIsStream(const std::string& outputPath) { return TargetOf(outputPath).stream; }

std::string ProgressText(long index, long count) { return std::to_string(index) + "/" + std::to_string(count); }

std::string CompletionMessage(const std::string& outputPath) {
    return outputPath + std::string(kCompletedSentence);
}

namespace {

// Counts the output lines for the watcher, which aligns each input line with
// the output lines it produced.
class CountingSink : public LineSink {
public:
    CountingSink(LineSink& out, PassWatcher* watcher) : out_(out), watcher_(watcher) {}
    void AddLine(std::string_view line) override {
        out_.AddLine(line);
        ++count_;
    }
    void Clear() override {
        out_.Clear();
        count_ = 0;
        if (watcher_) watcher_->OutputCleared();
    }
    void LineDone(long lineNumber) {
        if (watcher_) watcher_->LineEnd(lineNumber, count_);
    }

private:
    LineSink& out_;
    PassWatcher* watcher_;
    long count_ = 0;
};

// Every line of the program through the pass; failures get the file and line.
ConvertOutcome RunPass(LineReader& reader, const ProgramShape& shape, LineSink& output, BlockInterpreter& interpreter,
                       PassProgress& progress, const std::string& name, PassWatcher* watcher,
                       const PassOptions& options) {
    interpreter.Reset();
    CountingSink out(output, watcher);
    if (watcher && options.keepModalState) watcher->KeepsModalState();
    ConversionPass pass(interpreter, out, shape.lastContentLine);
    pass.SetWatcher(watcher);
    pass.KeepModalState(options.keepModalState);
    std::string line;
    for (long i = 0; i < shape.lines; ++i) {
        if (progress.Cancelled()) return ConvertOutcome::Aborted;
        if (!reader.Next(line)) break;  // the file shrank since it was counted
        progress.ShowProgress(i, shape.lines);
        try {
            pass.Take(line, i + 1);
            out.LineDone(i + 1);
        } catch (CommentSyntaxError& error) {
            error.SetLocation(name, pass.PreviousInterpretedLine());
            throw;
        } catch (ConversionError& error) {
            if (error.File().empty()) error.SetLocation(name, i + 1);
            throw;
        }
    }
    pass.Finish(name);
    return ConvertOutcome::Completed;
}

}  // namespace

namespace {

// A program written to in place while it was read may have given lines of
// two versions: no output is made of it.
void RefuseChanged(const ProgramInput& input) {
    if (input.ChangedSinceOpened()) throw InputFileError(Msg::ProgramChanged, {}, {input.Name()});
}

// The encoding the program is read in: the detection chain, or the forced one.
InputEncoding EncodingOf(const ProgramInput& input, const EncodingOptions& encodings) {
    auto open = [&input] { return input.OpenBytes(); };
    return IsAutoEncoding(encodings.input) ? DetectOpenedEncoding(open, input.Name(), encodings.fallback)
                                           : ForcedOpenedEncoding(open, input.Name(), encodings.input);
}

}  // namespace

ConvertOutcome ConvertFile(const std::string& inputPath, const std::string& outputPath, BlockInterpreter& interpreter,
                           PassProgress& progress, const EncodingOptions& encodings, PassWatcher* watcher,
                           const PassOptions& options, const ReplaceOptions& replace) {
    RefuseSameFile(inputPath, outputPath);
    // A stream (a device, a FIFO) is written to, never replaced.
    if (replace.noClobber && !OutputIsStream(outputPath) && PathTaken(outputPath)) return ConvertOutcome::Skipped;
    if (!replace.force && IsReadOnlyFile(outputPath)) throw OutputFileError(Msg::OutputReadOnly, {}, {outputPath});
    ProgramInput input(inputPath, [&progress] { return progress.Cancelled(); });
    if (input.Stopped()) return ConvertOutcome::Aborted;
    const InputEncoding encoding = EncodingOf(input, encodings);
    progress.ShowEncoding(encoding);
    if (watcher) watcher->ReadIn(encoding);
    const std::string outputEncoding = OutputEncodingFor(encoding, encodings);
    std::unique_ptr<LineReader> counter = input.Open(encoding.name);
    const ProgramShape shape = ScanProgramShape(*counter, &ConversionPass::IsTapeMark);
    counter.reset();
    std::unique_ptr<LineReader> reader = input.Open(encoding.name);
    const OutputTarget target = TargetOf(outputPath);
    if (target.stream) {
        // The pass empties its output at the first mark, if something follows it.
        const bool clearComing = shape.firstMarkedLine != 0 && shape.firstMarkedLine < shape.lastContentLine;
        StreamDescriptor fd(outputPath);
        StreamOutput output(fd.Get(), outputPath, outputEncoding, clearComing);
        if (RunPass(*reader, shape, output, interpreter, progress, input.Name(), watcher, options) ==
            ConvertOutcome::Aborted)
            return ConvertOutcome::Aborted;
        RefuseChanged(input);
        output.Finish();
    } else {
        OutputFile output(target.path, outputEncoding);
        if (RunPass(*reader, shape, output, interpreter, progress, input.Name(), watcher, options) ==
            ConvertOutcome::Aborted)
            return ConvertOutcome::Aborted;
        RefuseChanged(input);
        if (!output.Commit(replace, inputPath)) return ConvertOutcome::Skipped;
    }
    return ConvertOutcome::Completed;
}

namespace {

// Takes the lines and forgets them.
class DiscardedOutput : public LineSink {
public:
    void AddLine(std::string_view) override {}
    void Clear() override {}
};

// The progress of a pass that nobody watches but that can be called off.
class CancellableProgress : public PassProgress {
public:
    explicit CancellableProgress(const std::atomic<bool>& cancelled) : cancelled_(cancelled) {}
    bool Cancelled() override { return cancelled_.load(std::memory_order_relaxed); }
    void ShowProgress(long, long) override {}

private:
    const std::atomic<bool>& cancelled_;
};

}  // namespace

ConvertOutcome ReviewFile(const std::string& inputPath, PassWatcher& review, const EncodingOptions& encodings,
                          const PassOptions& options, PassProgress& progress) {
    const InputEncoding input = IsAutoEncoding(encodings.input)
                                    ? DetectFileEncoding(inputPath, encodings.fallback)
                                    : ForcedFileEncoding(inputPath, encodings.input);
    review.ReadIn(input);
    const ProgramShape shape = ScanProgramShape(inputPath, input.name);
    LineReader reader(inputPath, input.name);
    DiscardedOutput output;
    BlockInterpreter interpreter;
    return RunPass(reader, shape, output, interpreter, progress, inputPath, &review, options);
}

ConvertOutcome ReviewFile(const std::string& inputPath, PassWatcher& review, const EncodingOptions& encodings,
                          const PassOptions& options, const std::atomic<bool>& cancelled) {
    CancellableProgress progress(cancelled);
    return ReviewFile(inputPath, review, encodings, options, progress);
}

std::string ConvertBytes(std::string_view bytes, const std::string& name, const EncodingOptions& encodings,
                         const PassOptions& options, InputEncoding* used) {
    const InputEncoding input = IsAutoEncoding(encodings.input) ? DetectEncoding(bytes, encodings.fallback)
                                                                : ForcedEncoding(bytes, encodings.input);
    if (used != nullptr) *used = input;
    LineReader counter(bytes, name, input.name);
    const ProgramShape shape = ScanProgramShape(counter);
    LineReader reader(bytes, name, input.name);
    MemoryOutput output(OutputEncodingFor(input, encodings));
    BlockInterpreter interpreter;
    NoProgress progress;
    RunPass(reader, shape, output, interpreter, progress, name, nullptr, options);
    return output.Bytes();
}

}  // namespace mirelto
