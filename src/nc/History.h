// Per-block value histories: append-only lists with clamped reads.
//
// Entry i belongs to the i-th recorded block.  A read before the first entry
// gives the first, a read past the end gives the last, and only an empty
// history answers with the no-value mark.
#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace mirelto {

// The mark for a missing value.  As an integer it is -99991.
inline constexpr double NoValue = -99991.999;
inline constexpr int NoValueInt = -99991;

// Makes room for `more` elements without moving them again, growing the
// storage by doubling as appending would.  A record whose room is made
// first then appends without allocating, so it cannot fail.
template <class Container>
[[gnu::noinline]] void GrowFor(Container& items, std::size_t more) {
    items.reserve(std::max(items.size() + more, 2 * items.capacity()));
}
template <class Container>
inline void ReserveMore(Container& items, std::size_t more) {
    if (items.capacity() - items.size() < more) [[unlikely]]
        GrowFor(items, more);
}

template <class T>
void TrimFront(std::vector<T>& items, int keep) {
    if (keep < 0) keep = 0;
    if (items.size() > static_cast<std::size_t>(keep)) items.erase(items.begin(), items.end() - keep);
}

// T is double (marked NoValue when empty), int (NoValueInt) or an enum
// (its zero value).
template <class T>
class History {
public:
    History() = default;
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Appends one entry; gives the new count.
    int Add(T value) {
        items_.push_back(value);
        return GetCount();
    }
    int GetCount() const { return static_cast<int>(items_.size()); }
    // Makes room for one more entry, so that the next Add cannot fail.
    void ReserveOne() { ReserveMore(items_, 1); }
    // Makes room for `more` entries.
    void ReserveRoom(std::size_t more) { ReserveMore(items_, more); }
    // Entry `index`, clamped into the history.
    T Get(int index) const {
        if (items_.empty()) return Missing();
        if (index < 0) index = 0;
        if (index >= GetCount()) index = GetCount() - 1;
        return items_[static_cast<std::size_t>(index)];
    }

    // Drops every entry but keeps the storage, for an owner that starts over.
    void Clear() { items_.clear(); }
    // Drops all but the last `keep` entries.
    void KeepLast(int keep) { TrimFront(items_, keep); }
    // Appends the last entry once more; the history must not be empty.
    void RepeatLast() { items_.push_back(items_.back()); }

private:
    static constexpr T Missing() {
        if constexpr (std::is_same_v<T, int>)
            return NoValueInt;
        else if constexpr (std::is_arithmetic_v<T>)
            return NoValue;
        else
            return T{};
    }

    std::vector<T> items_;
};

}  // namespace mirelto
