#include "cli/SideFiles.h"

#include <cstdio>
#include <filesystem>

#include "io/ProgramInput.h"
#include "util/Errors.h"

namespace mirelto::cli {

namespace {

// A piece the file did not take: the writing stops there.
struct PieceNotWritten {
    std::string reason;
};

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
                          const std::function<void(const TextWriter&)>& produce) {
    const bool toStandardOutput = path == kStandardStream;
    std::FILE* out = toStandardOutput ? stdout : std::fopen(path.c_str(), "we");
    if (out == nullptr) return MessageText(Msg::CannotWriteOwnFile, {path, kind.name, SystemReason()});
    std::string reason;
    try {
        produce([&](std::string_view piece) {
            if (std::fwrite(piece.data(), 1, piece.size(), out) != piece.size()) throw PieceNotWritten{SystemReason()};
        });
        if (std::fflush(out) != 0) reason = SystemReason();
    } catch (const PieceNotWritten& failure) {
        reason = failure.reason;
    } catch (const ConversionError& error) {
        reason = error.Describe();
    }
    if (!toStandardOutput && std::fclose(out) != 0 && reason.empty()) reason = SystemReason();
    if (reason.empty()) return "";
    std::error_code ignored;  // what could not be written may not be there to remove
    if (!toStandardOutput) std::filesystem::remove(path, ignored);
    return MessageText(Msg::CannotWriteOwnFile, {path, kind.name, reason});
}

}  // namespace mirelto::cli
