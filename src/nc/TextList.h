// An append-only list of texts kept back to back in one buffer, so that a
// history of short texts costs no allocation per entry.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mirelto {

class TextList {
public:
    void Add(std::string_view text) {
        if (Aliases(text)) {
            std::string copy(text);
            Add(copy);
            return;
        }
        Buffer.append(text);
        Ends.push_back(Buffer.size());
    }

    int Count() const { return static_cast<int>(Ends.size()); }

    // Entry i; an index outside the list is an error.  The view stays valid
    // until the next Add or Clear.
    std::string_view At(int index) const {
        if (index < 0 || index >= Count()) throw std::out_of_range("text list index out of range");
        return Get(static_cast<size_t>(index));
    }

    std::string_view Last() const { return Get(Ends.size() - 1); }

    // Takes back the last entry.
    void DropLast() {
        Ends.pop_back();
        Buffer.resize(Ends.empty() ? 0 : Ends.back());
    }

    // Drops every entry, keeping the storage.
    void Clear() {
        Buffer.clear();
        Ends.clear();
    }

private:
    std::string_view Get(size_t index) const {
        size_t start = index > 0 ? Ends[index - 1] : 0;
        return std::string_view(Buffer).substr(start, Ends[index] - start);
    }

    bool Aliases(std::string_view text) const {
        return !Buffer.empty() && text.data() >= Buffer.data() && text.data() < Buffer.data() + Buffer.size();
    }

    std::string Buffer;
    std::vector<size_t> Ends;
};

}  // namespace mirelto
