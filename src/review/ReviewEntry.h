// One line to check: the input line, the check that fired and why.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mirelto {

struct ReviewEntry {
    long line;
    std::string text;  // the input line
    // The place in ReviewChecks() of the check that fired, which orders a
    // line's entries.
    size_t check;
    // The check's sentence; empty for an entry with the kept state, whose
    // sentence is made from its two results (Review::Why).
    std::string sentence;
    // For a re-seed loss: what the block gives with the whole program's
    // modal state kept, and what it gave; both empty for the other checks.
    std::vector<std::string> keptState, converted;

    // The id of the check that fired.
    std::string_view CheckId() const;
    bool HasKeptState() const { return !keptState.empty(); }
};

}  // namespace mirelto
