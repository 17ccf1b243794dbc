// One line to check, in a few bytes: its texts are kept by the review (and
// live as long as it), and its sentence is made when asked for (Review::Why).
#pragma once

#include <cstdint>
#include <string_view>

namespace mirelto {

struct ReviewEntry {
    long line;
    std::string_view text;   // the input line
    std::string_view check;  // the id of the check that fired
    // The check's sentence, or, for a re-seed loss, the lines it is made
    // from: what the block gives with the whole program's modal state kept
    // (keptLines of them), then what it gave (resultLines).
    std::string_view detail;
    std::uint32_t keptLines = 0, resultLines = 0;
};

}  // namespace mirelto
