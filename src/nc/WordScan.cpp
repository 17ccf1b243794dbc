#include "nc/WordScan.h"

#include <algorithm>

namespace mirelto {

bool WordScan::Capital(TextPiece& piece, char letter) {
    const size_t start = at_;
    size_t from = start + 1;
    if (rule_.blanksBeforeNumber)
        while (from < text_.size() && (text_[from] == ' ' || text_[from] == '\t')) ++from;
    const std::string_view rest = text_.substr(from);
    const bool wanted = rule_.letters.empty() || rule_.letters.find(letter) != std::string_view::npos;
    const WordNumber number = BlockWords::DecodeNumber(rest);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const bool hasDigit = std::any_of(number.text.begin(), number.text.end(), isDigit);
    const bool readable = hasDigit && (rule_.dollarNumbers || number.text.front() != '$');
    if (!readable) return Take(piece, TextPiece::Kind::Other, start + 1);
    Take(piece, wanted ? TextPiece::Kind::Word : TextPiece::Kind::Other, from + number.text.size());
    piece.letter = letter;
    piece.number = number;
    return true;
}

}  // namespace mirelto
