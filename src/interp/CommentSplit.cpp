// The split of a line into its code text and its comment text, the comment
// state that runs from line to line (CommentState), and the comparison of
// codes by value.
#include <algorithm>
#include <charconv>

#include "interp/BlockInterpreter.h"
#include "util/Errors.h"
#include "util/Numbers.h"
#include "util/Text.h"

namespace mirelto {

namespace {

constexpr std::string_view kBareLineFeed = "\n";

bool IsBareLineFeed(std::string_view t) { return t == kBareLineFeed; }

// 1-based position, 0 when not found or empty.
size_t Find1(std::string_view t, std::string_view x) { return static_cast<size_t>(Pos(t, x)); }

// The last position of a piece whose end delimiter starts at q, kept inside t.
size_t PieceEnd(std::string_view t, size_t q, std::string_view e) {
    size_t end = q + (e.empty() ? 0 : e.size() - 1);
    return end > t.size() ? t.size() : end;
}

// The next occurrence of a delimiter in a text that is read from front to
// back: a search never goes over the same characters twice, so a line of a
// million delimiters is split in linear time.
class Occurrences {
public:
    Occurrences(std::string_view text, std::string_view needle) : text_(text), needle_(needle) {}

    // 1-based position, relative to `from`, of the first occurrence at or
    // after the 0-based offset `from`; 0 when there is none (or the needle
    // is empty).
    size_t After(size_t from) {
        if (needle_.empty()) return 0;
        if (!searched_ || (at_ != std::string_view::npos && at_ < from)) {
            at_ = text_.find(needle_, std::max(from, searchedFrom_));
            searchedFrom_ = from;
            searched_ = true;
        }
        return at_ == std::string_view::npos ? 0 : at_ - from + 1;
    }

private:
    std::string_view text_, needle_;
    size_t at_ = std::string_view::npos;
    size_t searchedFrom_ = 0;
    bool searched_ = false;
};

// Whether a line holds a delimiter; most delimiters are one character.
bool Holds(std::string_view line, std::string_view delimiter) {
    if (delimiter.size() == 1) return line.find(delimiter.front()) != std::string_view::npos;
    return line.find(delimiter) != std::string_view::npos;
}

bool IsCodeDigit(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// A code number as written: digits with at most one point and at least one
// digit.  Anything else cannot be read.
double ReadCodeNumber(std::string_view text) {
    // Most codes are a few digits: their value is the integer they write.
    if (!text.empty() && text.size() <= 9) {
        long whole = 0;
        size_t i = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) whole = whole * 10 + (text[i] - '0');
        if (i == text.size()) return static_cast<double>(whole);
    }
    size_t points = 0, digits = 0;
    for (char c : text) {
        if (c == '.')
            ++points;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            throw NumberFormatError(std::string(text));
    }
    if (digits == 0 || points > 1) throw NumberFormatError(std::string(text));
    return ReadDecimal(text);
}

// Calls visit(entry) for each entry ExtractCodeNumbers would make, in order,
// until visit gives true; gives whether it did.
template <class Visit>
bool ForEachCodeNumber(std::string_view t, char l, Visit&& visit) {
    if (t.find(l) == std::string_view::npos) return false;  // no entries at all
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && t[i] == l) ++i;
        if (i == t.size()) break;
        size_t run = i;
        while (run < t.size() && IsCodeDigit(t[run])) ++run;
        if (visit(t.substr(i, run - i))) return true;
        size_t next = t.find(l, run);
        if (next == std::string_view::npos) break;
        i = next;
    }
    return false;
}

}  // namespace

// ---- the pieces of one delimiter pair ----

std::string BlockInterpreter::CollectWith(std::string_view text,
                                          std::string_view begin, std::string_view end, CommentState state) const {
    if (state == CommentState::OpenAtLineEnd) begin = {};  // the comment began in a line before
    std::string r;
    if (text.empty()) return r;
    size_t p = begin.empty() ? 1 : Find1(text, begin);
    if (p == 0 && end.empty()) return r;
    size_t q = end.empty() ? text.size() : Find1(text, end);
    const std::string_view whole = text;
    Occurrences begins(whole, begin), ends(whole, end);
    while (!text.empty()) {
        if (p == 0 && q != 0) p = 1;  // an end with no begin before it
        if (p != 0 && q == 0) q = text.size();  // an unclosed comment
        if (p == 0 || q == 0) break;
        if (q < p) p = 1;
        size_t last = PieceEnd(text, q, end);
        r.append(text.substr(p - 1, last - p + 1));
        text.remove_prefix(last);
        const size_t offset = whole.size() - text.size();
        p = begins.After(offset);
        q = ends.After(offset);
        if (end.empty()) break;
    }
    return r;
}

std::string BlockInterpreter::StripWith(std::string_view text,
                                        std::string_view begin, std::string_view end, CommentState state) const {
    std::string out;
    StripInto(out, text, begin, end, state);
    return out;
}

void BlockInterpreter::StripInto(std::string& kept, std::string_view text, std::string_view begin, std::string_view end,
                            CommentState state) const {
    kept.clear();
    if (state == CommentState::OpenAtLineEnd) begin = {};
    if (text.empty()) return;
    size_t p = begin.empty() ? 1 : Find1(text, begin);
    if (p == 0 && end.empty()) {
        kept.assign(text);
        return;
    }
    bool toLineEnd = end.empty() || IsBareLineFeed(end);
    size_t q = toLineEnd ? text.size() : Find1(text, end);
    // The text is kept as `kept` followed by `rest`; a piece is removed at
    // its first occurrence, which is always where it was found: at the
    // first begin delimiter, or at the start of the whole text.
    std::string_view rest = text;
    Occurrences begins(text, begin), ends(text, end);
    while (!kept.empty() || !rest.empty()) {
        if (p == 0 && q != 0) p = 1;
        if (p != 0 && q == 0) q = kept.size() + rest.size();
        if (p == 0 || q == 0) break;
        if (q < p) p = 1;
        size_t last = q + (toLineEnd || end.empty() ? 0 : end.size() - 1);
        if (last > kept.size() + rest.size()) last = kept.size() + rest.size();
        size_t keptBefore = kept.size();
        if (p <= keptBefore)
            kept.resize(p - 1);  // the piece starts at the beginning of the whole text
        else
            kept.append(rest.substr(0, p - 1 - keptBefore));
        rest.remove_prefix(last > keptBefore ? last - keptBefore : 0);
        const size_t offset = text.size() - rest.size();
        size_t pb = begins.After(offset), qe = ends.After(offset);
        p = pb == 0 ? 0 : pb + kept.size();
        q = qe == 0 ? 0 : qe + kept.size();
        if (toLineEnd) break;
    }
    kept.append(rest);
}

std::string BlockInterpreter::CollectComments(std::string_view text,
                                              std::string_view begin, std::string_view end, int block) const {
    return CollectWith(text, begin, end, CommentStates.Get(block));
}

std::string BlockInterpreter::StripComments(std::string_view text,
                                            std::string_view begin, std::string_view end, int block) const {
    return StripWith(text, begin, end, CommentStates.Get(block));
}

CommentState BlockInterpreter::ScanCommentState(std::string_view text,
                                                std::string_view begin, std::string_view end, int block) const {
    const CommentState prev = block < 1 ? CommentState::NoComment : CommentStates.Get(block - 1);
    if (prev == CommentState::SyntaxError) return CommentState::SyntaxError;
    size_t p = Find1(text, begin), q = Find1(text, end);
    if (p != 0 && end.empty()) return CommentState::ClosedInLine;
    if (EndsOutsideComment(prev) && p == 0 && q == 0) return CommentState::NoComment;
    // 1: no comment open, 2: one open; anything else is a syntax error.
    long depth = prev == CommentState::OpenAtLineEnd ? 2 : 1;
    const std::string_view whole = text;
    Occurrences begins(whole, begin), ends(whole, end);
    while (p != 0 || q != 0) {
        size_t behind;
        if (p != 0 && (q == 0 || p < q)) {
            ++depth;
            behind = p - 1 + begin.size();
        } else {
            --depth;
            behind = q - 1 + end.size();
        }
        text.remove_prefix(behind);
        const size_t offset = whole.size() - text.size();
        p = begins.After(offset);
        q = ends.After(offset);
    }
    if (depth != 1 && depth != 2) return CommentState::SyntaxError;
    // Without an end delimiter a comment closes at the line end: one open
    // counts as closed, none as no comment.
    if (end.empty()) return depth == 2 ? CommentState::ClosedInLine : CommentState::NoComment;
    return depth == 2 ? CommentState::OpenAtLineEnd : CommentState::ClosedInLine;
}

// ---- the texts of a block ----

std::string BlockInterpreter::CodeTextOf(std::string_view line, CommentState state) const {
    std::string code;
    CodeTextInto(code, line, state);
    return code;
}

void BlockInterpreter::CodeTextInto(std::string& code, std::string_view line, CommentState state) const {
    StripInto(code, line, commentBegin_[0], commentEnd_[0], state);
    if (!EndsOutsideComment(state)) return;
    for (int k = 1; k < 3; ++k) {
        if (commentBegin_[k].empty() || code.empty() || IsBareLineFeed(code)) continue;
        code = StripWith(code, commentBegin_[k], commentEnd_[k], state);
    }
}

std::string BlockInterpreter::GetCodeText(int block) const {
    block = Latest(block);
    // A finished block keeps its code text; the seed block's line is not one.
    if (block >= 1 && block < CodeTexts.Count()) return std::string(CodeTexts.At(block));
    return CodeTextOf(GetBlockText(block), CommentStates.Get(block));
}

std::string BlockInterpreter::GetCommentText(int block) const {
    block = Latest(block);
    std::string_view line = GetBlockText(block);
    const CommentState state = CommentStates.Get(block);
    // A block of no comment under the first pair alone held no delimiter.
    if (state == CommentState::NoComment && !commentBegin_[0].empty() && commentBegin_[1].empty() &&
        commentBegin_[2].empty())
        return {};
    if (EndsOutsideComment(state) && IsPlainCode(line)) return {};
    std::string comment = CollectWith(line, commentBegin_[0], commentEnd_[0], state);
    if (!EndsOutsideComment(state) || (commentBegin_[1].empty() && commentBegin_[2].empty())) return comment;
    std::string rest = StripWith(line, commentBegin_[0], commentEnd_[0], state);
    for (int k = 1; k < 3; ++k) {
        if (commentBegin_[k].empty()) continue;
        if (rest.empty() || IsBareLineFeed(rest)) continue;
        comment += CollectWith(rest, commentBegin_[k], commentEnd_[k], state);
        rest = StripWith(rest, commentBegin_[k], commentEnd_[k], state);
    }
    return comment;
}

bool BlockInterpreter::IsPlainCode(std::string_view line) const {
    // An empty first begin delimiter makes every line a comment from its
    // start, and a line-feed end delimiter strips to the end of the line.
    if (commentBegin_[0].empty()) return false;
    for (size_t k = 0; k < commentBegin_.size(); ++k) {
        const std::string& begin = commentBegin_[k];
        const std::string& end = commentEnd_[k];
        if (begin.empty()) continue;  // the pair is not in force
        if (IsBareLineFeed(end)) return false;
        if (Holds(line, begin) || (!end.empty() && Holds(line, end))) return false;
    }
    return true;
}

CommentState BlockInterpreter::ComputeStateOf(std::string_view line, int block) const {
    CommentState state = ScanCommentState(line, commentBegin_[0], commentEnd_[0], block);
    const CommentState ownState = CommentStates.Get(block);
    std::string rest;
    bool restReady = false;
    for (int k = 1; k < 3; ++k) {
        if (!EndsOutsideComment(state) || commentBegin_[k].empty()) continue;
        if (!restReady) {
            rest = StripWith(line, commentBegin_[0], commentEnd_[0], ownState);
            restReady = true;
        }
        if (rest.empty() || IsBareLineFeed(rest)) continue;
        state = ScanCommentState(rest, commentBegin_[k], commentEnd_[k], block);
        rest = StripWith(rest, commentBegin_[k], commentEnd_[k], ownState);
    }
    return state;
}

// ---- codes compared by value ----

const BlockInterpreter::GCodeNumbers& BlockInterpreter::ReadNumbersOf(int block) const {
    GCodeNumbers& cache = gNumbers_;
    std::string_view text = StoredCodeText(block);
    cache.Clear();
    ForEachCodeNumber(text, 'G', [&cache](std::string_view entry) {
        if (entry.empty()) return false;
        try {
            cache.Add(ReadCodeNumber(entry));
            return false;
        } catch (const NumberFormatError&) {
            cache.unreadable.assign(entry);
            cache.hasUnreadable = true;
            return true;  // the walk of TextHasCode stops here too
        }
    });
    cache.block = block;
    cache.generation = generation_;
    return cache;
}

std::string_view BlockInterpreter::CodeTextView(int block, std::string& scratch) const {
    block = Latest(block);
    if (block >= 1 && block < CodeTexts.Count()) return CodeTexts.At(block);
    scratch = GetCodeText(block);
    return scratch;
}

bool BlockInterpreter::TextHasCodeValue(std::string_view text, char letter, double value) {
    return ForEachCodeNumber(text, letter, [value](std::string_view entry) {
        return !entry.empty() && ReadCodeNumber(entry) == value;
    });
}

void BlockInterpreter::CodeValuesOf(std::string_view text, char letter, CodeNumbers& values) {
    values.Clear();
    ForEachCodeNumber(text, letter, [&values](std::string_view entry) {
        if (entry.empty()) return false;
        try {
            values.Add(ReadCodeNumber(entry));
            return false;
        } catch (const NumberFormatError&) {
            return true;  // where TextHasCodeValue stops too
        }
    });
}

int BlockInterpreter::ExtractCodeNumbers(std::vector<std::string>& list, std::string_view text, char letter) {
    if (text.find(letter) == std::string_view::npos) return 0;
    list.clear();
    ForEachCodeNumber(text, letter, [&list](std::string_view entry) {
        list.emplace_back(entry);
        return false;
    });
    return static_cast<int>(list.size());
}

}  // namespace mirelto
