// The checks of the review report: what passes through the conversion
// unchanged but needs a machinist's look.  One row per check.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interp/BlockInterpreter.h"

namespace mirelto {

// One converted block, as the checks see it.
struct ReviewedBlock {
    const BlockInterpreter& nc;  // its latest block is this one
    std::string_view code;  // the code text before the rules
    // The rules would have given another result had the interpreter kept the
    // whole program's history (it is re-seeded every 102 lines).
    bool fullHistoryDiffers;
    // What the rules gave (added lines, then the block's own line), and,
    // when fullHistoryDiffers, what they give with the whole history kept.
    const std::vector<std::string>& result;
    const std::vector<std::string>& keptState;
    // The values of the G and the M codes of `code`, read once for all the
    // checks (BlockInterpreter::CodeValuesOf).
    const CodeNumbers& gCodes;
    const CodeNumbers& mCodes;
};

// Lines shown one after another: "G91Z1000. / G90".
std::string JoinLines(const std::vector<std::string>& lines);

// The re-seed check's sentence: what a control that keeps the whole
// program's modal state gives, and what the conversion wrote.
std::string ReseedLossSentence(const std::vector<std::string>& keptState, const std::vector<std::string>& result);

struct ReviewCheck {
    const char* id;
    const char* detects;  // what the check looks for
    // Gives the sentence that says why the block needs a look, or "" when
    // the check does not fire.
    std::string (*why)(const ReviewedBlock& block);
    // Its entries also give what the block converts to, and what it gives
    // with the whole history kept.  Such a check is asked only of a block
    // where the two differ, on the review's second thread, with `nc` and
    // `code` those of the whole-history reading; the others never see
    // fullHistoryDiffers set.
    bool showsKeptState = false;
    // Whether it fires, asked without making the sentence, where its entries
    // are made from other things than the sentence (a re-seed loss keeps the
    // two results); null: it fires when `why` gives a sentence.
    bool (*fires)(const ReviewedBlock& block) = nullptr;
};

const std::vector<ReviewCheck>& ReviewChecks();

}  // namespace mirelto
