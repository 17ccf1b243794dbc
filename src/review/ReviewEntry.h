// One line to check, in a few bytes: its texts are kept by the review (and
// live as long as it), and its sentence is made when asked for (Review::Why).
// A long program may have a few hundred thousand of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mirelto {

class ReviewEntry {
public:
    // `check`: the place in ReviewChecks() of the check that fired.  Raises
    // std::length_error for a text of 4 GiB or more, which no line holds.
    ReviewEntry(long lineNumber, std::string_view text, size_t check, std::string_view detail,
                std::uint32_t keptLines = 0, std::uint16_t convertedInKept = 0);

    long line;
    // The input line.
    std::string_view Text() const { return {text_, textSize_}; }
    // The id of the check that fired, and its place in the check table,
    // which orders a line's entries.
    std::string_view Check() const;
    size_t CheckIndex() const { return check_; }
    // The check's sentence, or, for a re-seed loss, the lines it is made
    // from, each ended by a line feed: what the block gives with the whole
    // program's modal state kept (KeptLines of them), then what it gave.
    // What it gave is most often the last lines of the other (as where the
    // whole history adds a line before the block's own), and then they are
    // not written twice: ConvertedInKept is their number, else 0.
    std::string_view Detail() const { return {detail_, detailSize_}; }
    std::uint32_t KeptLines() const { return keptLines_; }
    std::uint16_t ConvertedInKept() const { return convertedInKept_; }

private:
    const char* text_;
    const char* detail_;
    std::uint32_t textSize_, detailSize_, keptLines_;
    std::uint16_t convertedInKept_;
    std::uint8_t check_;
};
static_assert(sizeof(ReviewEntry) <= 40);

}  // namespace mirelto
