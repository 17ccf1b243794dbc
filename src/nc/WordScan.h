// A block's text walked left to right, piece by piece: its words (a capital
// letter with the number written right behind it), its comments, its blanks
// and what is neither.  The motion models and the rules read a block's
// words through it; the interpreter reads its own way (nc/BlockWords,
// nc/ModalGroups), which the conversion's output rests on.
#pragma once

#include <cstddef>
#include <string_view>

#include "nc/BlockWords.h"

namespace mirelto {

struct TextPiece {
    enum class Kind {
        Word,     // a capital and its number: "X10.", "G54.1"
        Comment,  // "(" to ")", or to the end of the text when left open
        Blank,    // one blank: space, tab, line break or ";"
        Other,    // a capital without a number, or a run of what is not a word ("#1=", "-.")
    };
    Kind kind;
    std::string_view text;  // the whole piece, as written
    char letter = 0;        // a word's capital
    WordNumber number;      // a word's number (BlockWords::DecodeNumber)
};

// What a reader takes for a word's number.  A number has a digit; whether
// a "$" number (which runs to the end of the text) is one is the reader's
// rule.
struct WordRule {
    bool dollarNumbers;
};

class WordScan {
public:
    WordScan(std::string_view text, WordRule rule) : text_(text), rule_(rule) {}
    // The next piece; false at the end of the text.
    bool Next(TextPiece& piece);

private:
    std::string_view text_;
    WordRule rule_;
    size_t at_ = 0;
};

}  // namespace mirelto
