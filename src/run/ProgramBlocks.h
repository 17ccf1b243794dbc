// The blocks of a reviewed conversion read back from its two files: each
// input line with the output lines the review's alignment gives it, for a
// motion check that keeps its findings as lines only (MotionCheck::FindAgain).
#pragma once

#include <string>
#include <vector>

#include "io/IndexedLines.h"
#include "io/TextFile.h"
#include "review/LineAlignment.h"
#include "review/MotionCheck.h"
#include "review/Review.h"

namespace mirelto {

// Any block, from the two files' line indexes (the review window's own).
class IndexedBlocks : public ProgramBlocks {
public:
    IndexedBlocks(const IndexedLines& input, const IndexedLines& output, const LineAlignment& ends)
        : input_(input), output_(output), ends_(ends) {}
    bool Block(long line, std::string& input, std::vector<std::string>& output) override;

private:
    const IndexedLines& input_;
    const IndexedLines& output_;
    const LineAlignment& ends_;
};

// The blocks in line order, each file read once from its start (a report).
class ReadBackBlocks : public ProgramBlocks {
public:
    // Opens the review's two files; raises InputFileError when one cannot
    // be opened.
    ReadBackBlocks(const Review& review, const std::string& inputEncoding, const std::string& outputEncoding);
    // False for a line before one already given.  Raises InputFileError or
    // DecodeError, with the file and line, when a file cannot be read.
    bool Block(long line, std::string& input, std::vector<std::string>& output) override;

private:
    LineReader input_, output_;
    const LineAlignment& ends_;
    std::string skipped_;
};

// The output lines of input line `line` (from 1): from the first, counted
// from 0, up to the end.  Lines the pass never reached produced nothing.
long OutputBegin(const LineAlignment& ends, long line);
long OutputEnd(const LineAlignment& ends, long line);

}  // namespace mirelto
