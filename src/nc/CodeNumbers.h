// The numbers of one letter's codes in a code text, read once for the many
// questions asked of the same block.  The whole codes below 128, nearly all
// that are ever asked about, are also kept as a set of bits, so that a
// question about one is a bit test.
#pragma once

#include <cstdint>
#include <vector>

namespace mirelto {

struct CodeNumbers {
    static constexpr int kSetSize = 128;
    std::vector<double> values;            // the readable entries, in order
    std::uint64_t wholeCodes[2] = {0, 0};  // bit v: the whole code v is among the values
    bool hasOthers = false;                // a value outside that set

    static bool IsInSet(double value) {
        return value >= 0 && value < kSetSize && value == static_cast<double>(static_cast<int>(value));
    }
    // Whether the whole code v, 0 <= v < kSetSize, is among the values.
    bool HoldsWhole(int v) const { return (wholeCodes[v >> 6] >> (v & 63)) & 1u; }
    // Whether `value` is among the values.
    bool Holds(double value) const {
        if (IsInSet(value)) return HoldsWhole(static_cast<int>(value));
        if (!hasOthers) return false;
        for (double entry : values)
            if (entry == value) return true;
        return false;
    }
    void Clear() {
        values.clear();
        wholeCodes[0] = wholeCodes[1] = 0;
        hasOthers = false;
    }
    void Add(double value) {
        values.push_back(value);
        if (IsInSet(value)) {
            const int v = static_cast<int>(value);
            wholeCodes[v >> 6] |= std::uint64_t{1} << (v & 63);
        } else {
            hasOthers = true;
        }
    }
};

}  // namespace mirelto
