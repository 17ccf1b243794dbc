// The OSP rewriting rules, in the order a block goes through them.
//
// Rule 1 runs on the raw line before the interpreter sees it; rules 2 to 10
// run on the code text and the comment text of the block the interpreter has
// just taken.  A rule may change either text and may add whole lines, which
// come before the block's own line in the output.  A line added for a block
// the control may skip (block delete, "/" or "/2" in front) carries the same
// mark, so that it is skipped with the block.
//
//   1  reference return detected: the first "G28" leaves the line
//   2  comment closing: a comment text gets its missing "(" or ")"
//   3  tool announcements: a repeated tool call is commented out, a tool
//      change gets a "(Tnn)" comment
//   4  work offsets: G54 ... G59 and G54.1 P n move to a "G15H" line
//   5  dwell: written "G04P" with seconds
//   6  tool length offset: G43 becomes G56
//   7  tool length cancel: G49 becomes G53
//   8  G5 and G8 blocks are commented out
//   9  reference return: Z is raised by 1000 in incremental mode; a block
//      that is left out keeps its M, S, T, F, H and D words.  A retract to
//      the machine's Z home (G53 Z0 in absolute mode, no other axis) is
//      raised the same way, its other words kept
//  10  canned cycles: the first block gets the return-level line (the
//      tool's height as the cycle begins) and loses L0, K0, G98 and G99
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/LineSink.h"
#include "interp/BlockInterpreter.h"

namespace mirelto {

// Carried from line to line through one pass; never reset inside it.
struct RuleState {
    bool ReturnPending = false;  // the current line held "G28"
    bool RetractPending = false;  // the current block is a G53 Z0 retract, its G53 and Z0 taken out
    int LastTool = 0;            // tool last taken by rule 3; 0 none yet
    double DwellTime = 0.0;      // kept from one dwell block to the next
    bool CycleOpen = false;      // the first block of the cycle in force is done
    // Where the tool stands in Z as the block begins, in the program's own
    // coordinates and units, as a FANUC control has moved it; none when it
    // stands elsewhere (Z home after a return) or nowhere known.
    std::optional<double> ToolZ;

};

// What a rule did to a block, for whoever keeps count.
enum class RuleAction {
    WorkOffsetMoved,      // rule 4: a G15H line
    DwellRewritten,       // rule 5
    LengthOffsetChanged,  // rule 6: G43 to G56
    LengthCancelChanged,  // rule 7: G49 to G53
    BlockCommentedOut,    // rule 8: a G5 or G8 block
    ReferenceReturn,      // rule 9: the Z raise
    MachineRetract,       // rule 9: a G53 Z0 retract made the Z raise
    CycleLevelLine,       // rule 10: M53G71Z or M54
    ToolBlockCommentedOut,  // rule 3
    ToolCommentAdded,       // rule 3: (Tnn)
};

class RuleObserver {
public:
    virtual ~RuleObserver() = default;
    virtual void Applied(RuleAction action) = 0;
};

// The words of a code text, as written: each a capital letter with the
// number right behind it ("M05", "Z0.", "G54.1").  Text in parentheses, which
// a rule may have put into the code text, holds none.
std::vector<std::string_view> CodeWords(std::string_view code);
// The same words handed one by one to `visit`, with nothing kept.
void ForEachCodeWord(std::string_view code, const std::function<void(std::string_view)>& visit);
// Only the words of `letters` ("GM"), the others stepped over unread.
void ForEachCodeWordOf(std::string_view code, std::string_view letters,
                       const std::function<void(std::string_view)>& visit);

// The block-delete mark of the latest block: "/" and its level digit when
// one is written ("/2"), when the line begins with it (blanks aside) and it
// stands in the block's code text `code`, not in a comment; empty otherwise.
std::string_view BlockDeleteMark(const BlockInterpreter& nc, std::string_view code);

// Whether the interpreter's latest block, whose code text before the rules
// is `code`, is the retract to the machine's Z home that rule 9 raises: G53
// with Z0 and no other axis, in absolute mode.
bool IsMachineRetract(const BlockInterpreter& nc, std::string_view code);

// Rule 1, on the raw line.
void DetectReferenceReturn(std::string& line, RuleState& state);

// Rules 2 to 10, in order, on the latest block of the interpreter.
void ApplyBlockRules(const BlockInterpreter& nc, std::string& code, std::string& comment, RuleState& state,
                     LineSink& out, RuleObserver* observer = nullptr);

}  // namespace mirelto
