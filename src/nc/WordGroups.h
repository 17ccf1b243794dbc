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
#include <string>
#include <string_view>
#include <utility>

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

// A group of one carried word: the sequence number and the feed.
class SingleWordGroup {
public:
    SingleWordGroup(std::string address, int decimal) : word_(std::move(address), decimal) {}
    SingleWordGroup(const SingleWordGroup&) = delete;
    SingleWordGroup& operator=(const SingleWordGroup&) = delete;

    int Scan(const BlockWords& words);
    WordEntry Decode(const BlockWords& words) const;
    void Reserve(const WordEntry& entry) { word_.Reserve(entry); }
    void ReserveRoom(size_t records, size_t bytes) { word_.ReserveRoom(records, bytes); }
    int Commit(const WordEntry& entry) noexcept;
    int ScanCount() const { return scanCount_; }
    void Clear();
    void KeepLast(int keep);

protected:
    AddressWord word_;
    int scanCount_ = 0;
};

// The sequence number N.
class SequenceNumberWord : public SingleWordGroup {
public:
    SequenceNumberWord() : SingleWordGroup("N", 0) {}

    int SetValues(int n, int digits);

    AddressWord& N = word_;
};

// The feed F.  It has no seed record: its record k is the (k+1)-th block
// scanned.
class FeedWord : public SingleWordGroup {
public:
    FeedWord() : SingleWordGroup("F", 1) {}

    AddressWord& F = word_;
};

}  // namespace mirelto
