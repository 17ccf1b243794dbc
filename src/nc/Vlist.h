// Per-block value histories: append-only lists with clamped reads.
//
// Entry i belongs to the i-th recorded block.  A read before the first entry
// gives the first, a read past the end gives the last, and only an empty list
// answers with the no-value mark.
#pragma once

#include <cstddef>
#include <vector>

namespace mirelto {

// The mark for a missing value.  As an integer it is -99991.
inline constexpr double NoValue = -99991.999;
inline constexpr int NoValueInt = -99991;

template <class T>
void TrimFront(std::vector<T>& items, int keep) {
    if (keep < 0) keep = 0;
    if (items.size() > static_cast<std::size_t>(keep)) items.erase(items.begin(), items.end() - keep);
}

class kDoubleList {
public:
    kDoubleList() = default;
    virtual ~kDoubleList() = default;
    kDoubleList(const kDoubleList&) = delete;
    kDoubleList& operator=(const kDoubleList&) = delete;

    int Add(double value) {  // gives the new count
        Items.push_back(value);
        return GetCount();
    }
    int GetCount() const { return static_cast<int>(Items.size()); }
    double Get(int index) const {
        if (Items.empty()) return NoValue;
        if (index < 0) index = 0;
        if (index >= GetCount()) index = GetCount() - 1;
        return Items[static_cast<std::size_t>(index)];
    }

    // Drops every entry but keeps the storage, for an owner that starts over.
    void Clear() { Items.clear(); }
    // Drops all but the last `keep` entries.
    void KeepLast(int keep) { TrimFront(Items, keep); }

protected:
    // Takes back the last entry; only for the group scan, which must keep one
    // entry per block when a block writes two codes of the same group.
    void DropLast() { Items.pop_back(); }

private:
    std::vector<double> Items;
};

class kIntList {
public:
    kIntList() = default;
    virtual ~kIntList() = default;
    kIntList(const kIntList&) = delete;
    kIntList& operator=(const kIntList&) = delete;

    int Add(int value) {
        Items.push_back(value);
        return GetCount();
    }
    int GetCount() const { return static_cast<int>(Items.size()); }
    int Get(int index) const {
        if (Items.empty()) return NoValueInt;
        if (index < 0) index = 0;
        if (index >= GetCount()) index = GetCount() - 1;
        return Items[static_cast<std::size_t>(index)];
    }
    // Drops every entry but keeps the storage, for an owner that starts over.
    void Clear() { Items.clear(); }
    void KeepLast(int keep) { TrimFront(Items, keep); }

private:
    std::vector<int> Items;
};

}  // namespace mirelto
