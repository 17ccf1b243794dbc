/*
 * Searches UTF-8 text by bytes and strips blanks from it; HasBlanks is a cheap first test that can
 * spare a caller the copy RemoveBlanks makes.
 */
#include "util/Text.h"

namespace mirelto {

namespace {
constexpr std::string_view kIdeographicBlank = "\xE3\x80\x80";
}  // namespace

long Pos(std::string_view text, std::string_view wanted) {
    // find places an empty text at 0, which would come out as position 1.
    if (wanted.empty()) return 0;
    size_t at = text.find(wanted);
    return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

long FindText(std::string_view text, std::string_view wanted) {
    size_t at = text.find(wanted);
    return at == std::string_view::npos ? -1 : static_cast<long>(at);
}

std::string ReplaceFirst(std::string_view text, std::string_view old, std::string_view replacement) {
    long at = FindText(text, old);
    std::string out(text);
    // An empty old is found at 0, so the replacement then goes in front.
    if (at >= 0) out.replace(static_cast<size_t>(at), old.size(), replacement);
    return out;
}

// True can also come from another character led by 0xE3, which RemoveBlanks keeps after comparing
// all three bytes.
bool HasBlanks(std::string_view text) {
    for (char c : text)
        if (c == ' ' || c == '\t' || c == '\xE3') return true;  // 0xE3 leads U+3000
    return false;
}

std::string RemoveBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ' || c == '\t') continue;
        if (text.compare(i, kIdeographicBlank.size(), kIdeographicBlank) == 0) {
            // Skips two bytes; the loop's ++i skips the third.
            i += kIdeographicBlank.size() - 1;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace mirelto
