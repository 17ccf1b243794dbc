// A reviewed conversion's two files read again, block by block: each input
// line with the output lines the review's alignment gives it.  The lines
// before the first output line (a tape's leader before its "%") are part of
// neither program and are not given.
#pragma once

#include <atomic>
#include <string>

#include "compare/ProgramSource.h"
#include "io/TextFile.h"
#include "review/Review.h"

namespace mirelto {

class ReviewedFiles : public ProgramSource {
public:
    // Opens the review's input (in `inputEncoding`) and output (in
    // `outputEncoding`); raises InputFileError when one cannot be read.
    // `linesRead`, when given, counts the input lines read.
    ReviewedFiles(const Review& review, const std::string& inputEncoding, const std::string& outputEncoding,
                  std::atomic<long>* linesRead = nullptr);
    // Raises InputFileError or DecodeError, with the file and line, when a
    // file cannot be read.
    bool Next(ConvertedBlock& block) override;

private:
    LineReader input_, output_;
    const LineAlignment& ends_;
    std::atomic<long>* linesRead_;
    long written_ = 0;    // output lines read so far
    bool begun_ = false;  // an output line was read
};

}  // namespace mirelto
