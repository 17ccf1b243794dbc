#include "cli/SideFiles.h"


#include "io/ProgramInput.h"
#include "io/WholeFile.h"
#include "cli/Signals.h"
#include "util/Errors.h"

namespace mirelto::cli {

namespace {

// A piece the file did not take: the writing stops there.
struct PieceNotWritten {
    std::string reason;
};
// A stop signal came: the file is left as it was, and the run ends.
struct StoppedWriting {};

}  // namespace

std::string SideFileUsageProblem(const CliOptions& options, const SideFile& side, const SideFileKind& kind) {
    if (!side.asked) return "";
    if (side.OnStandardOutput() && options.output == kStandardStream)
        return MessageText(Msg::SideFileOnStandardOutput, {kind.name, kind.name});
    if (!side.file.empty() && (options.recursive || options.paths.size() != 1))
        return MessageText(Msg::SideFileOnePath, {kind.name, kind.name, kind.name});
    return "";
}

std::string SideFilePath(const SideFile& side, const SideFileKind& kind, const std::string& outputPath) {
    return side.file.empty() ? kind.beside(outputPath) : side.file;
}

std::string WriteSideFile(const std::string& path, const SideFileKind& kind,
                          const std::function<void(const TextWriter&)>& produce, bool* stopped) {
    WholeFile file(path);
    if (!file.Open()) return MessageText(Msg::CannotWriteOwnFile, {path, kind.name, SystemReason()});
    std::string reason;
    try {
        produce([&](std::string_view piece) {
            if (StopSignal() != 0) throw StoppedWriting{};
            if (!file.Write(piece)) throw PieceNotWritten{SystemReason()};
        });
        if (StopSignal() != 0) throw StoppedWriting{};
        if (!file.Commit()) reason = SystemReason();
    } catch (const StoppedWriting&) {
        if (stopped != nullptr) *stopped = true;
        return "";  // the run says why it stopped
    } catch (const PieceNotWritten& failure) {
        reason = failure.reason;
    } catch (const ConversionError& error) {
        reason = error.Describe();
    }
    // What was not completed is the temporary's, which goes with `file`.
    return reason.empty() ? "" : MessageText(Msg::CannotWriteOwnFile, {path, kind.name, reason});
}

}  // namespace mirelto::cli
