#include "motion/ProgramMoves.h"

#include "io/TextFile.h"
#include "motion/MotionModel.h"
#include "motion/MoveJson.h"

namespace mirelto {

namespace {

constexpr std::string_view kMovesSuffix = ".moves.jsonl";

}  // namespace

void ReadProgramMoves(const std::string& path, const std::string& encoding, Dialect dialect,
                      const MoveTaker& take) {
    LineReader reader(path, encoding);
    motion::MotionModel model(dialect, motion::Findings::Dropped);  // the moves say it all
    std::string_view line;
    while (reader.NextView(line))
        for (const motion::Move& move : model.Feed(line, reader.LineNumber())) take(move);
}

void WriteConversionMoves(const std::string& inputPath, const std::string& outputPath, const InputEncoding& read,
                          const EncodingOptions& encodings, const TextTaker& write) {
    std::string text;
    auto writeAs = [&](Dialect dialect) {
        return [&, dialect](const motion::Move& move) {
            text = motion::MoveJson(move, dialect);
            text += '\n';
            write(text);
        };
    };
    ReadProgramMoves(inputPath, read.name, Dialect::Fanuc, writeAs(Dialect::Fanuc));
    ReadProgramMoves(outputPath, OutputEncodingFor(read, encodings), Dialect::Osp,
                     writeAs(Dialect::Osp));
}

std::string DefaultMovesPath(const std::string& outputPath) { return outputPath + std::string(kMovesSuffix); }

}  // namespace mirelto
