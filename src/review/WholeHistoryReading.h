// The program read a second time by an interpreter that is never re-seeded:
// what the rules would give each block had the pass kept the whole
// program's modal state.  It forgets old blocks, but not their modal state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "convert/PassWatcher.h"
#include "interp/BlockInterpreter.h"
#include "io/KeptLines.h"

namespace mirelto {

class WholeHistoryReading {
public:
    WholeHistoryReading();

    // No second reading: the pass keeps the whole modal state itself, so
    // there is nothing to compare with.
    void TurnOff() { off_ = true; }
    // Reads the block's line and puts it through the rules from the state
    // the pass had before it.  Gives what they give when that is not what
    // the pass gave, else nothing.  A block this reading cannot take (where
    // the pass could) turns it off.
    const std::vector<std::string>& Differs(const WatchedBlock& block);
    // The reading's interpreter, with the block Differs read as its latest.
    const BlockInterpreter& Interpreter() const { return *nc_; }

private:
    std::unique_ptr<BlockInterpreter> nc_;
    bool off_ = false;
    KeptLines lines_;
    const std::vector<std::string> none_;
    std::string code_, comment_;  // the block's texts, reusing their storage
};

}  // namespace mirelto
