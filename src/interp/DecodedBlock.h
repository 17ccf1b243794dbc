// A block as ReadBlock works it out before anything of it is recorded: the
// texts it was read from, every word group's entry, its position, its
// comment state and its tools.  Every failure of a block is raised while
// this is filled in; recording it afterwards cannot fail.
#pragma once

#include <string>
#include <string_view>

#include "nc/ModalGroups.h"
#include "nc/WordGroups.h"

namespace mirelto {

enum class CommentState;

// The first T and M numbers of a block's code text (NoValue for a letter it
// lacks): the tool questions of the block itself and of the rules need no
// search.
struct BlockToolWords {
    double t = 0.0, m = 0.0;
};

struct DecodedBlock {
    std::string_view line;    // as given, or `lineCopy`
    std::string lineCopy;     // a line that was a view into a history the block records into
    std::string codeBefore;   // the code text under the state of the block before
    std::string work;         // the working text the word groups read
    std::string codeText;     // the code text, when the block's own state splits it otherwise
    bool sameCodeText = true; // the code text is `codeBefore`
    CommentState state{};

    CoordinateWords::Entries coordinates;
    ToolWords::Entries tools;
    WordEntry sequenceNumber, feed;
    ModalEntries groups;

    double absoluteX = 0.0, absoluteY = 0.0, absoluteZ = 0.0;
    BlockToolWords toolWords;
    int nextTool = 0, activeTool = 0;

    std::string_view CodeText() const { return sameCodeText ? codeBefore : codeText; }
};

}  // namespace mirelto
