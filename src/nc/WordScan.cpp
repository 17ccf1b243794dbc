#include "nc/WordScan.h"

#include <algorithm>

namespace mirelto {

namespace {

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';'; }

}  // namespace

bool WordScan::Next(TextPiece& piece) {
    if (at_ >= text_.size()) return false;
    const size_t start = at_;
    const char c = text_[at_];
    if (IsBlank(c)) {
        piece = {TextPiece::Kind::Blank, text_.substr(start, 1), 0, {}};
        ++at_;
        return true;
    }
    if (c == '(') {
        const size_t close = text_.find(')', start);
        at_ = close == std::string_view::npos ? text_.size() : close + 1;
        piece = {TextPiece::Kind::Comment, text_.substr(start, at_ - start), 0, {}};
        return true;
    }
    if (IsCapital(c)) {
        const WordNumber number = BlockWords::DecodeNumber(text_.substr(start + 1));
        const bool readable = std::any_of(number.text.begin(), number.text.end(), IsDigit) &&
                              (rule_.dollarNumbers || number.text.front() != '$');
        if (readable) {
            at_ = start + 1 + number.text.size();
            piece = {TextPiece::Kind::Word, text_.substr(start, at_ - start), c, number};
        } else {
            at_ = start + 1;
            piece = {TextPiece::Kind::Other, text_.substr(start, 1), 0, {}};
        }
        return true;
    }
    at_ = start + 1;
    while (at_ < text_.size() && !IsCapital(text_[at_]) && !IsBlank(text_[at_]) && text_[at_] != '(') ++at_;
    piece = {TextPiece::Kind::Other, text_.substr(start, at_ - start), 0, {}};
    return true;
}

}  // namespace mirelto
