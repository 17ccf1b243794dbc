#include "nc/WordScan.h"

#include <algorithm>
#include <string>

namespace mirelto {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsInnerBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool WordScan::Capital(TextPiece& piece, char letter) {
    const size_t start = at_;
    size_t from = start + 1;
    if (rule_.blanksInWords)
        while (from < text_.size() && IsInnerBlank(text_[from])) ++from;
    const bool wanted = rule_.letters.empty() || rule_.letters.find(letter) != std::string_view::npos;
    size_t end = from;
    const WordNumber number =
        rule_.blanksInWords ? NumberWithBlanks(from, end) : BlockWords::DecodeNumber(text_.substr(from));
    if (!rule_.blanksInWords) end = from + number.text.size();
    const bool hasDigit = std::any_of(number.text.begin(), number.text.end(), IsDigit);
    const bool readable = hasDigit && (rule_.dollarNumbers || number.text.front() != '$');
    if (!readable) return Take(piece, TextPiece::Kind::Other, start + 1);
    Take(piece, wanted ? TextPiece::Kind::Word : TextPiece::Kind::Other, end);
    piece.letter = letter;
    piece.number = number;
    return true;
}

WordNumber WordScan::NumberWithBlanks(size_t from, size_t& end) const {
    // Most numbers hold no blank: the number as written.
    const WordNumber written = BlockWords::DecodeNumber(text_.substr(from));
    end = from + written.text.size();
    size_t next = end;
    while (next < text_.size() && IsInnerBlank(text_[next])) ++next;
    const bool goesOn = next < text_.size() && (IsDigit(text_[next]) || text_[next] == '.');
    if (written.text.empty() || written.text.front() == '$' || next == end || !goesOn) return written;
    // The signs, digits and point of the number, the blanks between them left out.
    std::string compact(written.text);
    bool point = compact.find('.') != std::string::npos;
    for (size_t i = end; i < text_.size(); ++i) {
        const char c = text_[i];
        if (IsInnerBlank(c)) continue;
        if (!IsDigit(c) && !(c == '.' && !point)) break;
        point = point || c == '.';
        compact += c;
        end = i + 1;
    }
    // The text is the word as written; the value is the number's.
    return {text_.substr(from, end - from), BlockWords::DecodeNumber(compact).value};
}

}  // namespace mirelto
