// One line to check, in a few bytes: its texts are kept by the review (and
// live as long as it), and its sentence is made when asked for (Review::Why).
// A long program may have a few hundred thousand of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirelto {

class TextPool;

class ReviewEntry {
public:
    // `check`: the place in ReviewChecks() of the check that fired, and
    // `sentence` why.  Raises std::length_error for a text of 4 GiB or
    // more, which no line holds.
    ReviewEntry(long lineNumber, std::string_view text, size_t check, std::string_view sentence);
    // An entry of a check that shows the kept state: what the block gives
    // with the whole program's modal state kept (not empty), and what it
    // gave, kept in `pool`.
    static ReviewEntry WithKeptState(long lineNumber, std::string_view text, size_t check,
                                     const std::vector<std::string>& kept, const std::vector<std::string>& result,
                                     TextPool& pool);

    long line;
    // The input line; empty once left to the input file (DropText).
    std::string_view Text() const { return textDropped_ ? std::string_view() : std::string_view(text_, textSize_); }
    // Keeps only the input line's length and a check of it: a review that
    // reads its lines back from the input file gives it when asked
    // (Review::ReadLinesBack).
    void DropText();
    // Whether `text` is the input line, as far as the entry can tell: a
    // line read back that is not has changed since the review.
    bool MayBe(std::string_view text) const;
    // The id of the check that fired, and its place in the check table,
    // which orders a line's entries.
    std::string_view Check() const;
    size_t CheckIndex() const { return check_; }
    // The check's sentence; empty for an entry with the kept state.
    std::string_view Sentence() const { return keptLines_ == 0 ? std::string_view(detail_, detailSize_) : ""; }
    // Whether it gives the kept state, and the two results (both empty
    // when it does not).
    bool HasKeptState() const { return keptLines_ > 0; }
    std::vector<std::string> KeptState() const { return KeptState(Text()); }
    std::vector<std::string> Converted() const { return Converted(Text()); }
    // The same, `text` being the input line (Text(), or the line read back).
    std::vector<std::string> KeptState(std::string_view text) const;
    std::vector<std::string> Converted(std::string_view text) const;

private:
    ReviewEntry() = default;

    // The two results take their lines from the kept text, each ended by a
    // line feed: the kept state, then what the block gave.  Most often what
    // it gave is the last lines of the other (as where the whole history
    // adds a line before the block's own), and the kept state's last line is
    // the input line: neither is written again.
    union {
        const char* text_ = nullptr;
        std::uint64_t textCheck_;  // once the text is dropped
    };
    const char* detail_ = nullptr;
    std::uint32_t textSize_ = 0, detailSize_ = 0;
    std::uint16_t keptLines_ = 0;
    std::uint16_t convertedInKept_ = 0;  // what it gave is the kept state's last lines, so many
    bool keptEndsWithText_ = false;      // the kept state's last line is the input line
    bool textDropped_ = false;
    std::uint8_t check_ = 0;
};
static_assert(sizeof(ReviewEntry) <= 40);

}  // namespace mirelto
