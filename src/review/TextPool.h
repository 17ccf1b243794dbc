// Texts kept for a long time in great numbers (the review's lines to check
// and their sentences), packed one after another in large blocks rather
// than each in its own allocation.  A text kept never moves: the views
// handed out stay valid as long as the pool.  A sentence that many lines
// share is kept once (Intern).
#pragma once

#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace mirelto {

class TextPool {
public:
    TextPool() = default;
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;
    TextPool(TextPool&&) = default;
    TextPool& operator=(TextPool&&) = default;

    // A copy of `text` in the pool.
    std::string_view Keep(std::string_view text) { return Keep(text, {}); }
    // A copy of the two, one after the other.
    std::string_view Keep(std::string_view first, std::string_view second);
    // The same, kept only once however often it is asked for.
    std::string_view Intern(std::string_view text);
    // A copy, unless `text` is the one this last kept: a run of lines that
    // keep the same text (the same modal state lost) keeps it once.
    std::string_view KeepUnlessLast(std::string_view text);
    // Forgets every text (the views handed out are then invalid).
    void Clear();

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0, size_ = 0;  // of the latest block
    std::unordered_set<std::string_view> interned_;
    std::string_view last_;  // what KeepUnlessLast kept last
};

}  // namespace mirelto
