// The blocks of a converted program, as the motion check asks for them.
//
// A pass tells the check each block as it goes (MotionCheck::Block).  A
// reader that has the two programs at hand gives the check a source to ask
// instead (MotionCheck::CompareAll): the review's two files, say, and, where
// a call is to be followed, a source that gives another program's lines.
#pragma once

#include <string>
#include <vector>

namespace mirelto {

// One input block and the output lines it gave (the lines the rules added
// before it, then its own).
struct ConvertedBlock {
    long line = 0;  // the input line's number, from 1
    std::string input;
    std::vector<std::string> output;
};

class ProgramSource {
public:
    virtual ~ProgramSource() = default;
    // The next block, into `block` (its storage reused); false at the end.
    virtual bool Next(ConvertedBlock& block) = 0;
};

}  // namespace mirelto
