// The records of one address word: each a value and the text it stands
// for, kept side by side in one entry, with the texts back to back in one
// buffer.  Recording costs one entry and the text's bytes; repeating the
// last record costs one entry and no text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "nc/History.h"

namespace mirelto {

class WordHistory {
public:
    int Count() const { return static_cast<int>(entries_.size()); }

    // Value i, clamped into the history; NoValue while it is empty.
    double Value(int index) const {
        const size_t count = entries_.size();
        if (count == 0) return NoValue;
        if (index < 0) return entries_.front().value;
        if (static_cast<size_t>(index) >= count) return entries_.back().value;
        return entries_[static_cast<size_t>(index)].value;
    }
    bool Empty() const { return entries_.empty(); }
    // Text i; the index must lie in the history.  The view stays valid until
    // the next record.
    std::string_view Text(int index) const {
        const Entry& entry = entries_[static_cast<size_t>(index)];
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
        entries_.push_back({value, buffer_.size(), first.size() + second.size()});
        if (first.size() == 1)
            buffer_.push_back(first.front());
        else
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
        entries_.push_back({value, constantStart_, text.size()});
    }
    // Records the last value and text once more; the history must not be empty.
    void RepeatLast() { entries_.push_back(entries_.back()); }
    // Takes back the last record (its bytes stay until Clear).
    void DropLast() { entries_.pop_back(); }

    // Drops all but the last `keep` records.
    void KeepLast(int keep) {
        if (keep < 0) keep = 0;
        if (entries_.size() <= static_cast<size_t>(keep)) return;
        std::vector<Entry> last(entries_.end() - keep, entries_.end());
        std::string texts;
        for (Entry& entry : last) {
            const size_t start = texts.size();
            texts.append(buffer_, entry.start, entry.length);
            entry.start = start;
        }
        entries_.swap(last);
        buffer_.swap(texts);
        constant_ = {};
    }
    // Drops every record, keeping the storage.
    void Clear() {
        entries_.clear();
        buffer_.clear();
        constant_ = {};
    }

private:
    struct Entry {
        double value;
        size_t start, length;
    };

    bool Aliases(std::string_view text) const {
        return !buffer_.empty() && text.data() >= buffer_.data() && text.data() < buffer_.data() + buffer_.size();
    }

    std::vector<Entry> entries_;
    std::string buffer_;
    // The constant text last added (its characters must outlive the
    // history, as a literal does) and where its bytes start in the buffer.
    std::string_view constant_;
    size_t constantStart_ = 0;
};

}  // namespace mirelto
