#include "util/Text.h"

namespace mirelto {

namespace {
constexpr std::string_view kIdeographicBlank = "\xE3\x80\x80";
}  // namespace

long Pos(std::string_view text, std::string_view wanted) {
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
    if (at >= 0) out.replace(static_cast<size_t>(at), old.size(), replacement);
    return out;
}

std::string ReplaceAll(std::string_view text, std::string_view old, std::string_view replacement) {
    std::string out(text);
    if (out.empty() || old.empty()) return out;
    // Replacing with a text that does not contain `old` gives the same
    // result as repeating ReplaceFirst until nothing changes, in one sweep
    // per round; rounds repeat only where a replacement formed a new `old`.
    for (;;) {
        std::string next;
        next.reserve(out.size());
        size_t from = 0;
        bool changed = false;
        for (size_t at; (at = out.find(old, from)) != std::string::npos; from = at + old.size()) {
            next.append(out, from, at - from);
            next += replacement;
            changed = true;
        }
        if (!changed) return out;
        next.append(out, from, std::string::npos);
        out.swap(next);
    }
}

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
            i += kIdeographicBlank.size() - 1;
            continue;
        }
        out += c;
    }
    return out;
}

std::string CopyText(std::string_view text, long position, long count) {
    long length = static_cast<long>(text.size());
    if (length < position) return {};
    if (position < 1) position = 1;
    if (count > length) count = length;
    long n = std::min(count, length - position + 1);
    if (n <= 0) return {};
    return std::string(text.substr(static_cast<size_t>(position - 1), static_cast<size_t>(n)));
}

std::vector<std::string> SplitText(std::string_view text, std::string_view separators) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        size_t start = text.find_first_not_of(separators, i);
        if (start == std::string_view::npos) break;
        size_t stop = text.find_first_of(separators, start);
        if (stop == std::string_view::npos) stop = text.size();
        tokens.emplace_back(text.substr(start, stop - start));
        i = stop;
    }
    return tokens;
}

}  // namespace mirelto
