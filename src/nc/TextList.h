// An append-only list of texts kept back to back in one buffer, so that a
// history of short texts costs no allocation per entry, and repeating the
// last text costs no copy.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "nc/History.h"

namespace mirelto {

class TextList {
public:
    void Add(std::string_view text) {
        // Bytes in the buffer never change until Clear, so a text taken from
        // this list is referred to, not copied.
        if (Aliases(text)) {
            Spans.push_back({static_cast<size_t>(text.data() - Buffer.data()), text.size()});
            return;
        }
        Spans.push_back({Buffer.size(), text.size()});
        Buffer.append(text);
    }

    // Appends the text `first` followed by `second` as one entry.
    void Add(std::string_view first, std::string_view second) {
        if (Aliases(first) || Aliases(second)) {  // appending would move them
            std::string joined(first);
            joined += second;
            Add(std::string_view(joined));
            return;
        }
        Spans.push_back({Buffer.size(), first.size() + second.size()});
        Buffer.append(first);
        Buffer.append(second);
    }

    // Makes room for Add(text), so that it cannot fail; a text taken from
    // this list needs no room in the buffer, which then stays where it is.
    void ReserveFor(std::string_view text) {
        ReserveMore(Spans, 1);
        if (!Aliases(text)) ReserveMore(Buffer, text.size());
    }

    // Makes room for `texts` more texts of `bytes` in all.
    void ReserveRoom(size_t texts, size_t bytes) {
        ReserveMore(Spans, texts);
        ReserveMore(Buffer, bytes);
    }

    // Appends the last text once more.
    void RepeatLast() { Spans.push_back(Spans.back()); }

    int Count() const { return static_cast<int>(Spans.size()); }

    // Entry i; an index outside the list is an error.  The view stays valid
    // until the next Add or Clear.
    std::string_view At(int index) const {
        if (index < 0 || index >= Count()) throw std::out_of_range("text list index out of range");
        return Get(static_cast<size_t>(index));
    }

    std::string_view Last() const { return Get(Spans.size() - 1); }

    // Drops all but the last `keep` entries.
    void KeepLast(int keep) {
        if (keep < 0) keep = 0;
        if (Spans.size() <= static_cast<size_t>(keep)) return;
        std::vector<std::string> last;
        for (size_t i = Spans.size() - static_cast<size_t>(keep); i < Spans.size(); ++i) last.emplace_back(Get(i));
        Clear();
        for (const std::string& text : last) Add(text);
    }

    // Drops every entry, keeping the storage.
    void Clear() {
        Buffer.clear();
        Spans.clear();
    }

    // Whether a text lies in the list's own buffer.
    bool Aliases(std::string_view text) const {
        return !Buffer.empty() && text.data() >= Buffer.data() && text.data() < Buffer.data() + Buffer.size();
    }

private:
    struct Span {
        size_t start, length;
    };

    std::string_view Get(size_t index) const {
        return std::string_view(Buffer).substr(Spans[index].start, Spans[index].length);
    }

    std::string Buffer;
    std::vector<Span> Spans;
};

}  // namespace mirelto
