#include "naming/DroppedProgram.h"

#include <filesystem>

#include "io/TextFile.h"
#include "util/Errors.h"

namespace mirelto {

namespace {

// Lines read to tell a text from a binary file: a picture or an archive
// holds a NUL byte within its first few.
constexpr long kLinesLooked = 64;

}  // namespace

void CheckDroppedProgram(const std::string& droppedPath, const FileNames& names, const std::string& encoding) {
    std::error_code error;
    if (std::filesystem::is_directory(droppedPath, error) && !std::filesystem::exists(names.InputPath, error))
        throw InputFileError(Msg::FolderWithoutProgram, {kDefaultInputFileName}, {droppedPath});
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
