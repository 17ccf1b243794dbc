// What a conversion pass tells whoever watches it (the review): every block
// with what the rules made of it, and where each input line's output ends.
// Watching changes nothing the pass writes.
#pragma once

#include <string>
#include <vector>

#include "convert/Rules.h"
#include "interp/BlockInterpreter.h"
#include "io/EncodingDetection.h"

namespace mirelto {

// One block as the pass handled it.
struct WatchedBlock {
    long lineNumber;
    const std::string& asWritten;  // the input line
    const std::string& line;       // as the interpreter took it (without its first G28)
    const BlockInterpreter& nc;    // with the block as its latest
    const RuleState& before;       // the rule state before the block's rules
    const std::vector<std::string>& result;  // the lines the rules gave: the added ones, then the block's own
};

class PassWatcher : public RuleObserver {
public:
    // The encoding the program is read in, and how it was chosen.
    virtual void ReadIn(const InputEncoding& /*encoding*/) {}
    // The pass keeps the whole program's modal state itself (no re-seed).
    virtual void KeepsModalState() {}
    // After the rules of every block the interpreter took.
    virtual void Block(const WatchedBlock& block) = 0;
    // After every input line, with the number of output lines written so
    // far; OutputCleared when the first "%" drops them.
    virtual void LineEnd(long /*lineNumber*/, long /*outputLines*/) {}
    virtual void OutputCleared() {}
};

}  // namespace mirelto
