#include "review/TextPool.h"

#include <algorithm>
#include <cstring>

namespace mirelto {

namespace {

// Large enough that the blocks cost nothing beside their texts, small
// enough that a short review does not hold much.
constexpr size_t kBlockSize = 64 * 1024;

}  // namespace

std::string_view TextPool::Keep(std::string_view first, std::string_view second) {
    const size_t size = first.size() + second.size();
    if (size == 0) return {};
    if (size_ - used_ < size) {
        // A text longer than a block gets a block of its own size.
        size_ = std::max(kBlockSize, size);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size_));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    if (!first.empty()) std::memcpy(at, first.data(), first.size());
    if (!second.empty()) std::memcpy(at + first.size(), second.data(), second.size());
    used_ += size;
    return {at, size};
}

std::string_view TextPool::Intern(std::string_view text) {
    if (auto found = interned_.find(text); found != interned_.end()) return *found;
    return *interned_.insert(Keep(text)).first;
}

std::string_view TextPool::KeepUnlessLast(std::string_view text) {
    if (text.empty() || text != last_) last_ = Keep(text);
    return last_;
}

void TextPool::Clear() {
    blocks_.clear();
    interned_.clear();
    last_ = {};
    used_ = size_ = 0;
}

}  // namespace mirelto
