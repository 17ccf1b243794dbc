#include "motion/BlockText.h"

#include <algorithm>

#include "nc/WordScan.h"

namespace mirelto::motion {

namespace {

constexpr std::string_view kNoCycleMark = "NCYL";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";  // left by a decoder on the first line
// Words that begin a macro statement; with a sign of IsMacroSign anywhere.
constexpr std::string_view kMacroWords[] = {"IF", "WHILE", "GOTO", "DO", "END"};

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsMacroSign(char c) { return c == '#' || c == '[' || c == '='; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';'; }

std::string_view TrimFront(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

bool IsMacroStatement(std::string_view code) {
    for (std::string_view word : kMacroWords)
        if (code.substr(0, word.size()) == word &&
            (code.size() == word.size() || !IsCapital(code[word.size()])))
            return true;
    return false;
}

// The code of a line: comments out, so that a "#" in a comment says nothing.
bool HasMacroSign(std::string_view line) {
    int depth = 0;
    for (char c : line) {
        if (c == '(') ++depth;
        else if (c == ')' && depth > 0) --depth;
        else if (depth == 0 && IsMacroSign(c)) return true;
    }
    return false;
}

// Reads the words after the line's marks: a "$" number is none.  Gives
// whether a piece that is no word holds a macro sign: every sign outside a
// comment is in one.
bool ReadWords(std::string_view rest, BlockText& out) {
    bool macroSign = false;
    WordScan scan(rest, {.dollarNumbers = false, .blanksInWords = true});
    for (TextPiece piece; scan.Next(piece);) {
        if (piece.kind == TextPiece::Kind::Word) {
            out.words.push_back({piece.letter, piece.number.value, piece.text});
            out.last[static_cast<size_t>(piece.letter - 'A')] = static_cast<std::uint32_t>(out.words.size());
        } else if (piece.kind == TextPiece::Kind::Other) {
            out.junk.push_back(piece.text);
            macroSign = macroSign || std::any_of(piece.text.begin(), piece.text.end(), IsMacroSign);
        }
    }
    return macroSign;
}

bool HasDigit(std::string_view text) {
    for (char c : text)
        if (c >= '0' && c <= '9') return true;
    return false;
}

// Whether a word may end at `at`: the text ends there, a capital follows,
// or blanks do and then a capital or the end.  A blank before a digit, a
// sign or a point is one inside a number, which the general reading takes.
bool WordEndsAt(std::string_view text, size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    return at == text.size() || IsCapital(text[at]);
}

// Most lines are words and the blanks between them ("G01 X10.5Y-2."), each
// word a capital with its number right behind it: read in one walk.  Any
// other line (a comment, a macro sign, a blank inside a word, a capital
// without a number) gives false with nothing kept, for the general reading.
bool ReadPlainWords(std::string_view rest, BlockText& out) {
    for (size_t at = 0; at < rest.size();) {
        const char c = rest[at];
        if (c == ' ' || c == '\t') {
            ++at;
            continue;
        }
        const WordNumber number = IsCapital(c) ? BlockWords::DecodeNumber(rest.substr(at + 1)) : WordNumber{};
        const size_t end = at + 1 + number.text.size();
        if (!HasDigit(number.text) || number.text.front() == '$' || !WordEndsAt(rest, end)) {
            out.words.clear();
            out.last.fill(0);
            return false;
        }
        out.words.push_back({c, number.value, rest.substr(at, end - at)});
        out.last[static_cast<size_t>(c - 'A')] = static_cast<std::uint32_t>(out.words.size());
        at = end;
    }
    return true;
}

}  // namespace

void ReadBlockText(std::string_view line, bool readNoCycleMark, BlockText& out) {
    out.kind = LineKind::Empty;
    out.noCycle = false;
    out.words.clear();
    out.junk.clear();
    out.last.fill(0);
    if (line.substr(0, kByteOrderMark.size()) == kByteOrderMark) line.remove_prefix(kByteOrderMark.size());
    std::string_view rest = TrimFront(line);
    if (rest.empty() || rest.front() == '%') return;
    if (rest.front() == '/') {
        rest.remove_prefix(rest.size() > 1 && rest[1] >= '1' && rest[1] <= '9' ? 2 : 1);
        rest = TrimFront(rest);
    }
    if (readNoCycleMark && rest.substr(0, kNoCycleMark.size()) == kNoCycleMark) {
        out.noCycle = true;
        rest.remove_prefix(kNoCycleMark.size());
    }
    if (ReadPlainWords(rest, out)) {
        if (!out.words.empty()) out.kind = LineKind::Block;
        return;
    }
    // A macro statement's words mean nothing here.  The words are read
    // first: a line without a sign in its junk has none outside comments,
    // and only a line with one is scanned again, comments nested.
    const bool macroSign = ReadWords(rest, out);
    if (IsMacroStatement(rest) || (macroSign && HasMacroSign(rest))) {
        out.words.clear();
        out.junk.clear();
        out.last.fill(0);
        out.kind = LineKind::Macro;
        return;
    }
    if (!out.words.empty() || !out.junk.empty()) out.kind = LineKind::Block;
}

}  // namespace mirelto::motion
