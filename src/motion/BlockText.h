// One line of a program read into its words, left to right, every word kept
// (a block may hold several G and M codes).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mirelto::motion {

struct Word {
    char letter;
    double value;
    std::string_view text;  // the word as written: its letter, then its number (blanks between kept)
};

enum class LineKind {
    Empty,      // blanks, a "%" line or a line that is all comment
    Block,      // words to follow
    Macro,      // a macro statement ("#1=...", IF, WHILE, GOTO ...): not followed
};

struct BlockText {
    LineKind kind = LineKind::Empty;
    bool noCycle = false;                // began with "NCYL" (OSP): the cycle is defined, no hole
    std::vector<Word> words;             // capital letters with a number, in their order
    std::vector<std::string_view> junk;  // what could not be read as a word, piece by piece
    // Each capital's last word: its index in `words` plus one, 0 for none.
    // The model asks for letters many times a block; this answers at once.
    std::array<std::uint32_t, 26> last{};

    // The last word of a letter, or nullptr.  Inline: asked several times
    // for every block.
    const Word* Last(char letter) const {
        if (letter < 'A' || letter > 'Z') return nullptr;  // a word's letter is always a capital
        const std::uint32_t index = last[static_cast<size_t>(letter - 'A')];
        return index == 0 ? nullptr : &words[index - 1];
    }
};

// Reads `line` into `out`, reusing its storage; `out` views `line`.
// Parentheses hold comments (one left open runs to the line end); a
// block-delete "/" at the start is read as if the block were not skipped,
// since the model cannot know the switch; ";" ends nothing and is passed.
// Changes only `out`.
void ReadBlockText(std::string_view line, bool readNoCycleMark, BlockText& out);

}  // namespace mirelto::motion
