#include "run/DroppedProgram.h"

#include <filesystem>

#include "io/TextFile.h"
#include "util/Errors.h"

namespace mirelto {

namespace {

// Lines read to tell a text from a binary file: a picture or an archive
// holds a NUL byte within its first few.
constexpr long kLinesLooked = 64;

// The encoding the pass would read the file in; empty when the file cannot
// be read now.
std::string EncodingToRead(const std::string& path, const EncodingOptions& encodings) {
    try {
        return IsAutoEncoding(encodings.input) ? DetectFileEncoding(path, encodings.fallback).name
                                               : ForcedFileEncoding(path, encodings.input).name;
    } catch (const ConversionError&) {
        return "";
    }
}

}  // namespace

void CheckDroppedProgram(const std::string& droppedPath, const FileNames& names, const EncodingOptions& encodings) {
    std::error_code error;
    if (std::filesystem::is_directory(droppedPath, error) && !std::filesystem::exists(names.InputPath, error))
        throw InputFileError(Msg::FolderWithoutProgram, {kDefaultInputFileName}, {droppedPath});
    const std::string encoding = EncodingToRead(names.InputPath, encodings);
    if (encoding.empty()) return;
    try {
        LineReader reader(names.InputPath, encoding);
        std::string_view line;
        while (reader.LineNumber() < kLinesLooked && reader.NextView(line)) {
        }
    } catch (const DecodeError& decode) {
        if (decode.Id() == Msg::NulCharacter) throw InputFileError(Msg::NotText, {}, {names.InputPath});
    } catch (const ConversionError&) {
        // what else keeps the file from being read is the pass's to say
    }
}

}  // namespace mirelto
