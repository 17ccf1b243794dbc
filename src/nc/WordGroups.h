// The word groups other than the G codes: coordinates and arc centre, tool
// words, sequence number and feed.
//
// Scan records one block: every word of the group gets exactly one entry.
// It is made of three steps a caller recording many groups takes apart, so
// that a block is either recorded whole or not at all: Decode works out the
// entries (changing nothing), Reserve makes their room (which may fail),
// Commit records them (which cannot).
// A coordinate, tool, sequence or feed word that the block does not write
// repeats its previous entry (the carrying rule); the arc-centre words I, J
// and K read 0 instead (the arc-centre rule).  Each Scan gives the group's
// count of records.
#pragma once

#include <array>
#include <string_view>

#include "nc/AddressWord.h"
#include "nc/BlockWords.h"

namespace mirelto {

// X, Y, Z and the arc centre I, J, K.
class CoordinateWords {
public:
    CoordinateWords() = default;
    CoordinateWords(const CoordinateWords&) = delete;
    CoordinateWords& operator=(const CoordinateWords&) = delete;

    // X, Y, Z, I, J, K.
    using Entries = std::array<WordEntry, 6>;

    int SetValues(double x, double y, double z, double i, double j, double k);
    int Scan(const BlockWords& words);
    Entries Decode(const BlockWords& words) const;
    void Reserve(const Entries& entries);
    // Room for `records` more entries of each word, of `bytes` text bytes in all.
    void ReserveRoom(size_t records, size_t bytes);
    int Commit(const Entries& entries) noexcept;
    int ScanCount() const { return scanCount_; }
    void Clear();
    void KeepLast(int keep);

    AddressWord X{"X", 1};
    AddressWord Y{"Y", 1};
    AddressWord Z{"Z", 1};
    AddressWord I{"I", 1};
    AddressWord J{"J", 1};
    AddressWord K{"K", 1};

private:
    int scanCount_ = 0;
};

// The tool T, the length and radius offsets H and D, the spindle speed S.
class ToolWords {
public:
    ToolWords() = default;
    ToolWords(const ToolWords&) = delete;
    ToolWords& operator=(const ToolWords&) = delete;

    // T, H, D, S.
    using Entries = std::array<WordEntry, 4>;

    // Seeds T, H and D; S is left without a seed entry.
    int SetValues(int t, int h, int d, int digits);
    int Scan(const BlockWords& words);
    Entries Decode(const BlockWords& words) const;
    void Reserve(const Entries& entries);
    // Room for `records` more entries of each word, of `bytes` text bytes in all.
    void ReserveRoom(size_t records, size_t bytes);
    int Commit(const Entries& entries) noexcept;
    int ScanCount() const { return scanCount_; }
    void Clear();
    void KeepLast(int keep);

    AddressWord T{"T", 0};
    AddressWord H{"H", 0};
    AddressWord D{"D", 0};
    AddressWord S{"S", 0};

private:
    int scanCount_ = 0;
};

// The sequence number N.
class SequenceNumberWord {
public:
    SequenceNumberWord() = default;
    SequenceNumberWord(const SequenceNumberWord&) = delete;
    SequenceNumberWord& operator=(const SequenceNumberWord&) = delete;

    int SetValues(int n, int digits);
    int Scan(const BlockWords& words);
    WordEntry Decode(const BlockWords& words) const;
    void Reserve(const WordEntry& entry) { N.Reserve(entry); }
    void ReserveRoom(size_t records, size_t bytes) { N.ReserveRoom(records, bytes); }
    int Commit(const WordEntry& entry) noexcept;
    int ScanCount() const { return scanCount_; }
    void Clear();
    void KeepLast(int keep);

    AddressWord N{"N", 0};

private:
    int scanCount_ = 0;
};

// The feed F.  It has no seed record: its record k is the (k+1)-th block
// scanned.
class FeedWord {
public:
    FeedWord() = default;
    FeedWord(const FeedWord&) = delete;
    FeedWord& operator=(const FeedWord&) = delete;

    int Scan(const BlockWords& words);
    WordEntry Decode(const BlockWords& words) const;
    void Reserve(const WordEntry& entry) { F.Reserve(entry); }
    void ReserveRoom(size_t records, size_t bytes) { F.ReserveRoom(records, bytes); }
    int Commit(const WordEntry& entry) noexcept;
    int ScanCount() const { return scanCount_; }
    void Clear();
    void KeepLast(int keep);

    AddressWord F{"F", 1};

private:
    int scanCount_ = 0;
};

}  // namespace mirelto
