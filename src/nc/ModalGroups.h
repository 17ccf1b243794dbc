// The G codes of a block sorted into their modal groups, block by block.
//
// The groups are one table, kModalGroupTable: what each group holds and its
// seed; its codes are the catalogue's rows of the group (nc/Codes.h).  The scan, the seed record, the restart and the
// forgetting of old blocks all follow from it.
//
// Each group has one word recording the code in force at every block:
// written in the block, or carried from the block before.  Record 0 is the
// seed; record k is the k-th scanned block.
//
// The scanner reads the front code (the first "G" of the text and its number),
// tests it against the groups in table order, deletes what it records and
// goes on until a pass records nothing: a code of no group (G10, G20, G21,
// G68, G94 ...) stops the scan, and the codes behind it are not recorded.  A
// block that writes two codes of one group keeps the one written last.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "nc/AddressWord.h"
#include "nc/BlockWords.h"
#include "nc/Codes.h"

namespace mirelto {

struct ModalGroupRow {
    Group group;
    std::string_view name;
    std::string_view address;  // of the group's word
    int seed;                  // the seed record's value
    int seedDigits;            // and the digits it is written with
};

// In the order of the scan's tests.  The extended work offset has no test of
// its own: the work-offset test hands it G54.1.
inline constexpr std::array<ModalGroupRow, 11> kModalGroupTable{{
    {Group::NonModal, "NonModal", "G", CodeValue(CodeRole::ReferenceReturn), 2},
    {Group::Motion, "Motion", "G", CodeValue(CodeRole::Rapid), 2},
    {Group::Plane, "Plane", "G", CodeValue(CodeRole::PlaneXY), 2},
    {Group::Distance, "Distance", "G", CodeValue(CodeRole::Absolute), 2},
    {Group::CutterComp, "CutterComp", "G", CodeValue(CodeRole::CutterCompCancel), 2},
    {Group::LengthComp, "LengthComp", "G", CodeValue(CodeRole::ToolLengthCancel), 2},
    {Group::Cycle, "Cycle", "G", CodeValue(CodeRole::CycleCancel), 2},
    {Group::ReturnLevel, "ReturnLevel", "G", CodeValue(CodeRole::InitialLevelReturn), 2},
    {Group::MacroCall, "MacroCall", "G", CodeValue(CodeRole::ModalMacroCall), 2},
    {Group::WorkOffset, "WorkOffset", "G", CodeValue(CodeRole::WorkOffset1), 2},
    {Group::ExtendedWorkOffset, "ExtendedWorkOffset", Code(CodeRole::ExtendedWorkOffset).address, 1, 1},
}};

// What one block records in the groups, worked out before anything is
// recorded; a carried group's entry is a repeat without its value (see
// ModalGroups::DecodedValue).  The entries' texts point into the block's text, or into `owned`
// for a number text the scan had to build (a G54.1 P number, a code read
// after a deletion).
struct ModalEntries {
    std::array<WordEntry, kModalGroupTable.size()> entries;
    std::array<std::string, kModalGroupTable.size()> owned;
};

class ModalGroups {
public:
    static constexpr size_t kCount = kModalGroupTable.size();

    ModalGroups();
    ModalGroups(const ModalGroups&) = delete;
    ModalGroups& operator=(const ModalGroups&) = delete;

    // Records one block's code text: every group gets exactly one entry.
    // Gives ScanCount.
    int Scan(std::string_view text);
    // The same for a block whose words are decoded already.
    int Scan(const BlockWords& block);
    // Scan in three steps, so that a caller recording several histories
    // records a block whole or not at all: Decode works out the entries
    // (changing nothing; an unreadable code number raises NumberRangeError),
    // Reserve makes their room (which may fail), Commit records them (which
    // cannot).  `out` keeps its storage from block to block.
    void Decode(const BlockWords& block, ModalEntries& out) const;
    // The value a decoded block records for the group.
    double DecodedValue(const ModalEntries& decoded, Group group) const;
    void Reserve(const ModalEntries& decoded);
    // Room for `records` more entries of each group, of `bytes` text bytes in all.
    void ReserveRoom(size_t records, size_t bytes);
    int Commit(const ModalEntries& decoded) noexcept;
    // The word of a group, read-only.
    const AddressWord& operator[](Group group) const { return words_[static_cast<size_t>(group)]; }
    // Records made: 1 for the seed, plus one per Scan.
    int ScanCount() const { return scanCount_; }

    // Starts over with the seed record only, keeping the storage.
    void Restart();
    // Drops all but the last `keep` records.
    void KeepLast(int keep);

    // The value of the non-modal code that a new group would record for the
    // text, cut to an integer: the code found, or the seed's 28.
    static int NonModalCodeOf(std::string_view text);
    // Whether a front code with this number text would be recorded in a
    // group (a code of no group, such as G21, stops the scan).
    static bool BelongsToAGroup(std::string_view num);

private:
    void RecordSeed();
    AddressWord& Word(Group group) { return words_[static_cast<size_t>(group)]; }

    template <size_t... I>
    static std::array<AddressWord, kCount> MakeWords(std::index_sequence<I...>) {
        return {AddressWord(std::string(kModalGroupTable[I].address), 0)...};
    }

    std::array<AddressWord, kCount> words_ = MakeWords(std::make_index_sequence<kCount>());
    int scanCount_ = 0;
};

}  // namespace mirelto
