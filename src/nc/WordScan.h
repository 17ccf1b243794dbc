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
        Blank,    // blanks: spaces, tabs, line breaks, ";"
        Other,    // a capital without a number, or a run of what is not a word ("#1=", "-.")
    };
    Kind kind;
    std::string_view text;  // the whole piece, as written
    char letter = 0;        // a word's capital
    WordNumber number;      // a word's number (BlockWords::DecodeNumber)
};

// What a reader takes for a word.  A number has a digit; whether a "$"
// number (which runs to the end of the text) is one is the reader's rule.
// A reader that wants the words of a few letters only names them: the
// others' capitals and numbers are then read as the rest is, not decoded (a
// number holds no capital, so the words found are the same; but a "$"
// number, which may, is always read).
struct WordRule {
    bool dollarNumbers;
    std::string_view letters = {};  // empty: every letter
    // Blanks inside a word are stepped over, as a control reads a block:
    // "X 10." and "Y - 5.8 4" are X10. and Y-5.84; the word's text then
    // holds them.
    bool blanksInWords = false;
};

class WordScan {
public:
    WordScan(std::string_view text, WordRule rule) : text_(text), rule_(rule) {}
    // The next piece; false at the end of the text.  Inline: the motion
    // models and the checks walk every block.
    bool Next(TextPiece& piece) {
        if (at_ >= text_.size()) return false;
        const size_t start = at_;
        const char c = text_[at_];
        if (IsBlank(c)) {
            size_t end = start + 1;
            while (end < text_.size() && IsBlank(text_[end])) ++end;
            return Take(piece, TextPiece::Kind::Blank, end);
        }
        if (c == '(') {
            const size_t close = text_.find(')', start);
            return Take(piece, TextPiece::Kind::Comment, close == std::string_view::npos ? text_.size() : close + 1);
        }
        if (StartsWord(start)) return Capital(piece, c);
        size_t end = start + 1;
        while (end < text_.size() && !IsBlank(text_[end]) && text_[end] != '(' && !StartsWord(end)) ++end;
        return Take(piece, TextPiece::Kind::Other, end);
    }

private:
    static bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
    // Whether a word may start at `at`: a capital the reader wants, or any
    // capital before a "$" number.
    bool StartsWord(size_t at) const {
        if (!IsCapital(text_[at])) return false;
        if (rule_.letters.empty() || rule_.letters.find(text_[at]) != std::string_view::npos) return true;
        return at + 1 < text_.size() && text_[at + 1] == '$';
    }
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';'; }
    bool Take(TextPiece& piece, TextPiece::Kind kind, size_t end) {
        piece = {kind, text_.substr(at_, end - at_), 0, {}};
        at_ = end;
        return true;
    }
    // A capital and its number when it has one, else the capital alone.
    bool Capital(TextPiece& piece, char letter);
    // The number from `from` on with the blanks inside it stepped over; its
    // end in the text (after its last sign, digit or point).
    WordNumber NumberWithBlanks(size_t from, size_t& end) const;

    std::string_view text_;
    WordRule rule_;
    size_t at_ = 0;
};

}  // namespace mirelto
