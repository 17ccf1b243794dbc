// The moves of a program file, read through the motion model, and the moves
// of a conversion's two programs as JSON lines (motion/MoveJson.h).
//
// Both stream: a line is read, its moves handed on, and nothing is kept but
// the model's modal state.  The models' findings are not handed on.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "io/EncodingDetection.h"
#include "nc/Codes.h"
#include "motion/Move.h"

namespace mirelto {

using MoveTaker = std::function<void(const motion::Move&)>;
using TextTaker = std::function<void(std::string_view)>;

// Reads the file at `path`, decoded from `encoding`, through a model of
// `dialect`, and gives `take` each move in order.  Raises InputFileError or
// DecodeError, with the file and line, as the conversion's reader does.
void ReadProgramMoves(const std::string& path, const std::string& encoding, Dialect dialect,
                      const MoveTaker& take);

// The moves of a converted program and of its output, one JSON line each
// (with its line break), the input's first: the input decoded as the
// conversion read it (`read`), the output in the encoding the conversion
// wrote it in.
void WriteConversionMoves(const std::string& inputPath, const std::string& outputPath, const InputEncoding& read,
                          const EncodingOptions& encodings, const TextTaker& write);

// Where the moves of a conversion go by default: beside its output.
std::string DefaultMovesPath(const std::string& outputPath);

}  // namespace mirelto
