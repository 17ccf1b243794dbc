// The records of one address word: each a value and the text it stands
// for.  Only a record that writes something new is stored, with the number
// of the record it starts at; a repeated record (a word the block carries)
// is counted and costs nothing else.  The texts are kept back to back in one
// buffer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "nc/History.h"

namespace mirelto {

class WordHistory {
public:
    int Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

    // Value i, clamped into the history; NoValue while it is empty.
    double Value(int index) const {
        if (count_ == 0) return NoValue;
        return InForceAt(index).value;
    }
    // Text i; the index must lie in the history.  The view stays valid until
    // the next record.
    std::string_view Text(int index) const {
        const Entry& entry = InForceAt(index);
        return std::string_view(buffer_).substr(entry.start, entry.length);
    }

    // Records a value with the text `first` followed by `second`.
    void Add(double value, std::string_view first, std::string_view second = {}) {
        if (Aliases(first) || Aliases(second)) {  // appending would move them
            std::string joined(first);
            joined += second;
            Add(value, joined);
            return;
        }
        entries_.push_back({value, buffer_.size(), first.size() + second.size(), count_++});
        if (first.size() == 1)
            buffer_.push_back(first.front());
        else
            buffer_.append(first);
        buffer_.append(second);
    }
    // Add for a text that does not lie in the history's buffer (a block's
    // own), with room made for it: no copy is needed.
    void AddFromBlock(double value, std::string_view first, std::string_view second) {
        entries_.push_back({value, buffer_.size(), first.size() + second.size(), count_++});
        buffer_.append(first);
        buffer_.append(second);
    }
    // Records a value with a text that is recorded again and again (the
    // arc-centre word's zero text): its bytes are kept once.
    void AddConstant(double value, std::string_view text) {
        if (constant_.data() != text.data() || constant_.size() != text.size()) {
            constant_ = text;
            constantStart_ = buffer_.size();
            buffer_.append(text);
        }
        entries_.push_back({value, constantStart_, text.size(), count_++});
    }
    // Makes room for one record of `bytes` text bytes, so that recording it
    // (a text that is not the history's own) cannot fail.
    void Reserve(size_t bytes) { ReserveRoom(1, bytes); }
    // Makes room for `records` more records of `bytes` text bytes in all.
    void ReserveRoom(size_t records, size_t bytes) {
        ReserveMore(entries_, records);
        ReserveMore(buffer_, bytes);
    }
    // Records the last value and text once more; the history must not be empty.
    void RepeatLast() { ++count_; }
    // Takes back the last record (a stored one's bytes stay until Clear).
    void DropLast() {
        if (entries_.back().record == count_ - 1) entries_.pop_back();
        --count_;
    }

    // Drops all but the last `keep` records.
    void KeepLast(int keep) {
        if (keep < 0) keep = 0;
        if (count_ <= keep) return;
        const int first = count_ - keep;
        std::vector<Entry> kept;
        std::string texts;
        if (keep > 0) {
            auto from = EntryInForce(first);
            for (auto it = from; it != entries_.end(); ++it) {
                Entry entry = *it;
                entry.record = it == from ? 0 : entry.record - first;
                const size_t start = texts.size();
                texts.append(buffer_, entry.start, entry.length);
                entry.start = start;
                kept.push_back(entry);
            }
        }
        // Copied back into the storage the history grew to: it grows as far
        // again before the next cut, with no new room to make on the way.
        entries_.assign(kept.begin(), kept.end());
        buffer_.assign(texts);
        constant_ = {};
        count_ = keep;
    }
    // Whether a text lies in the history's own buffer, where recording it
    // could move it.
    bool Aliases(std::string_view text) const {
        return !buffer_.empty() && text.data() >= buffer_.data() && text.data() < buffer_.data() + buffer_.size();
    }

    // Drops every record, keeping the storage.
    void Clear() {
        entries_.clear();
        buffer_.clear();
        constant_ = {};
        count_ = 0;
    }

private:
    struct Entry {
        double value;
        size_t start, length;
        int record;  // the first record it stands for
    };

    // The stored entry that record `index` (clamped) repeats: the latest one
    // that starts at or before it.  The history must not be empty.
    const Entry& InForceAt(int index) const {
        if (index >= entries_.back().record) return entries_.back();  // the usual question
        if (index <= 0) return entries_.front();
        return *EntryInForce(index);
    }
    std::vector<Entry>::const_iterator EntryInForce(int index) const {
        auto after = std::upper_bound(entries_.begin(), entries_.end(), index,
                                      [](int record, const Entry& entry) { return record < entry.record; });
        return after - 1;
    }

    std::vector<Entry> entries_;
    std::string buffer_;
    int count_ = 0;  // records, stored or repeated
    // The constant text last added (its characters must outlive the
    // history, as a literal does) and where its bytes start in the buffer.
    std::string_view constant_;
    size_t constantStart_ = 0;
};

}  // namespace mirelto
