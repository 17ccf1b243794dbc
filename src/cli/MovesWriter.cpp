#include "cli/MovesWriter.h"

#include <cstdio>
#include <filesystem>

#include "io/ProgramInput.h"
#include "run/ProgramMoves.h"
#include "util/Errors.h"
#include "util/FileIo.h"

namespace mirelto::cli {

namespace {

// Standard input or output, a pipe, a FIFO or a device: read only once.
bool ReadOnce(const std::string& path) { return path == kStandardStream || IsStreamPath(path); }

bool OnStandardOutput(const CliOptions& options) { return options.movesFile == kStandardStream; }

// A line the moves file did not take: the reading stops there.
struct LineNotWritten {
    std::string reason;
};

}  // namespace

std::string MovesUsageProblem(const CliOptions& options) {
    if (!options.moves) return "";
    if (OnStandardOutput(options) && options.output == kStandardStream)
        return MessageText(Msg::MovesOnStandardOutput);
    if (!options.movesFile.empty() && (options.recursive || options.paths.size() != 1))
        return MessageText(Msg::MovesFileOnePath);
    if (!options.output.empty() && ReadOnce(options.output)) return MessageText(Msg::MovesNeedFiles);
    if (!options.recursive)
        for (const std::string& path : options.paths)
            if (ReadOnce(path)) return MessageText(Msg::MovesNeedFiles);
    return "";
}

std::string MovesPathFor(const CliOptions& options, const std::string& outputPath) {
    return options.movesFile.empty() ? DefaultMovesPath(outputPath) : options.movesFile;
}

std::string WriteMovesFile(const std::string& movesPath, const LibraryFile& file, const InputEncoding& read,
                           const EncodingOptions& encodings) {
    const bool toStandardOutput = movesPath == kStandardStream;
    std::FILE* out = toStandardOutput ? stdout : std::fopen(movesPath.c_str(), "we");
    if (out == nullptr) return MessageText(Msg::CannotWriteOwnFile, {movesPath, "moves", SystemReason()});
    std::string reason;
    try {
        WriteConversionMoves(file.input, file.output, read, encodings, [&](std::string_view line) {
            if (std::fwrite(line.data(), 1, line.size(), out) != line.size())
                throw LineNotWritten{SystemReason()};
        });
        if (std::fflush(out) != 0) reason = SystemReason();
    } catch (const LineNotWritten& failure) {
        reason = failure.reason;
    } catch (const ConversionError& error) {
        reason = error.Describe();  // a program that could not be read again
    }
    if (!toStandardOutput && std::fclose(out) != 0 && reason.empty()) reason = SystemReason();
    if (reason.empty()) return "";
    std::error_code ignored;  // what could not be written may not be there to remove
    if (!toStandardOutput) std::filesystem::remove(movesPath, ignored);
    return MessageText(Msg::CannotWriteOwnFile, {movesPath, "moves", reason});
}

}  // namespace mirelto::cli
