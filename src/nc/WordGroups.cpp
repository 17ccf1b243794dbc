/*
 * Turns the words found in a block into one entry per address word, by the carrying or the
 * arc-centre rule, and appends them to the words' histories. Each group's count of records, raised
 * by seeding and by Commit, tells the carrying rule whether there is an earlier entry to repeat.
 * Decode reads that count and the histories, so its entries must be reserved and committed before
 * the next block is decoded.
 */
#include "nc/WordGroups.h"

namespace mirelto {

namespace {

// Carrying rule: a word the block does not write repeats its last entry once
// the group has recorded before.
WordEntry Carry(const AddressWord& word, const BlockWords& words, bool recordedBefore) {
    // Only the first letter of the address is looked up, so the address must not be empty.
    const BlockWords::Number number = words.NumberAfter(word.Address().front());
    // The text decides, not the value, so a written X0 is recorded as 0. After X10 Y5, a block
    // with only Y7 repeats X10.
    if (number.text.empty() && recordedBefore) return word.RepeatEntry();
    return word.NumberEntry(number.text, number.value);
}

// Arc-centre rule: an arc-centre word the block does not write reads 0 once
// the word holds a text (its fixed text, such as I0.000, reads as 0).
WordEntry ArcCentre(const AddressWord& word, const BlockWords& words, std::string_view zeroText) {
    const BlockWords::Number number = words.NumberAfter(word.Address().front());
    // Repeating the entry instead would hand a later arc the centre of an earlier one.
    if (number.text.empty() && word.TextCount() > 0) return AddressWord::FixedEntry(0.0, zeroText);
    return word.NumberEntry(number.text, number.value);
}

// The words of a group, in the order of its entries.
template <size_t Count>
void ReserveEach(const std::array<AddressWord*, Count>& words, const std::array<WordEntry, Count>& entries) {
    // If one word fails to get room, the words before it have gained only capacity and no record.
    for (size_t i = 0; i < Count; ++i) words[i]->Reserve(entries[i]);
}

// An exception here would end the program, so ReserveEach must have run on the same entries,
// listed in the same word order.
template <size_t Count>
void CommitEach(const std::array<AddressWord*, Count>& words, const std::array<WordEntry, Count>& entries) noexcept {
    for (size_t i = 0; i < Count; ++i) words[i]->Commit(entries[i]);
}

constexpr int kCoordinateDigits = 3;

}  // namespace

// ---- CoordinateWords ----

int CoordinateWords::SetValues(double x, double y, double z, double i, double j, double k) {
    // Seeding all six words gives I, J and K a text, so the arc-centre rule already reads 0 in the
    // first scanned block.
    X.SetValue(x, kCoordinateDigits);
    Y.SetValue(y, kCoordinateDigits);
    Z.SetValue(z, kCoordinateDigits);
    I.SetValue(i, kCoordinateDigits);
    J.SetValue(j, kCoordinateDigits);
    K.SetValue(k, kCoordinateDigits);
    return ++scanCount_;
}

int CoordinateWords::Scan(const BlockWords& words) {
    const Entries entries = Decode(words);
    Reserve(entries);
    return Commit(entries);
}

CoordinateWords::Entries CoordinateWords::Decode(const BlockWords& words) const {
    // Taken once, before Commit raises the count, so that X, Y and Z are judged alike.
    const bool recordedBefore = scanCount_ > 0;
    // The zero texts should stay literals, since WordHistory::AddConstant keeps a view of such a
    // text and recognises it by its address.
    return {Carry(X, words, recordedBefore), Carry(Y, words, recordedBefore), Carry(Z, words, recordedBefore),
            ArcCentre(I, words, "I0.000"),   ArcCentre(J, words, "J0.000"),   ArcCentre(K, words, "K0.000")};
}

void CoordinateWords::Reserve(const Entries& entries) { ReserveEach<6>({&X, &Y, &Z, &I, &J, &K}, entries); }

void CoordinateWords::ReserveRoom(size_t records, size_t bytes) {
    // Each word gets the full byte count, because how the text will divide among the words is not
    // known yet.
    for (AddressWord* word : {&X, &Y, &Z, &I, &J, &K}) word->ReserveRoom(records, bytes);
}

int CoordinateWords::Commit(const Entries& entries) noexcept {
    CommitEach<6>({&X, &Y, &Z, &I, &J, &K}, entries);
    return ++scanCount_;
}

void CoordinateWords::Clear() {
    for (AddressWord* word : {&X, &Y, &Z, &I, &J, &K}) word->Clear();
    // Without this the next scan would try to repeat entries that are gone.
    scanCount_ = 0;
}

void CoordinateWords::KeepLast(int keep) {
    // The count of records is left alone and goes on numbering all blocks. Carrying therefore
    // stays on, and keep must be at least 1 to leave an entry to repeat.
    for (AddressWord* word : {&X, &Y, &Z, &I, &J, &K}) word->KeepLast(keep);
}

// ---- ToolWords ----

int ToolWords::SetValues(int t, int h, int d, int digits) {
    T.SetValue(t, digits);
    H.SetValue(h, digits);
    D.SetValue(d, digits);
    // The seed counts for the whole group although S got no entry, so S stays one entry behind:
    // the first scanned block is entry 1 of T but entry 0 of S.
    return ++scanCount_;
}

int ToolWords::Scan(const BlockWords& words) {
    const Entries entries = Decode(words);
    Reserve(entries);
    return Commit(entries);
}

ToolWords::Entries ToolWords::Decode(const BlockWords& words) const {
    const bool recordedBefore = scanCount_ > 0;
    return {Carry(T, words, recordedBefore), Carry(H, words, recordedBefore), Carry(D, words, recordedBefore),
            Carry(S, words, recordedBefore)};
}

void ToolWords::Reserve(const Entries& entries) { ReserveEach<4>({&T, &H, &D, &S}, entries); }

void ToolWords::ReserveRoom(size_t records, size_t bytes) {
    for (AddressWord* word : {&T, &H, &D, &S}) word->ReserveRoom(records, bytes);
}

int ToolWords::Commit(const Entries& entries) noexcept {
    CommitEach<4>({&T, &H, &D, &S}, entries);
    return ++scanCount_;
}

void ToolWords::Clear() {
    for (AddressWord* word : {&T, &H, &D, &S}) word->Clear();
    scanCount_ = 0;
}

void ToolWords::KeepLast(int keep) {
    for (AddressWord* word : {&T, &H, &D, &S}) word->KeepLast(keep);
}

// ---- SingleWordGroup ----

int SingleWordGroup::Scan(const BlockWords& words) {
    const WordEntry entry = Decode(words);
    Reserve(entry);
    return Commit(entry);
}

// With a count of 0, as for an unseeded feed, a first block without the word records an empty
// number instead of a repeat.
WordEntry SingleWordGroup::Decode(const BlockWords& words) const { return Carry(word_, words, scanCount_ > 0); }

int SingleWordGroup::Commit(const WordEntry& entry) noexcept {
    word_.Commit(entry);
    return ++scanCount_;
}

void SingleWordGroup::Clear() {
    word_.Clear();
    scanCount_ = 0;
}

void SingleWordGroup::KeepLast(int keep) { word_.KeepLast(keep); }

// ---- SequenceNumberWord ----

int SequenceNumberWord::SetValues(int n, int digits) {
    N.SetValue(n, digits);
    // Counting the seed lets a first block without N carry the seeded number.
    return ++scanCount_;
}

}  // namespace mirelto
