#include "nc/WordGroups.h"

namespace mirelto {

namespace {

// Carrying rule: a word the block does not write repeats its last entry once
// the group has recorded before.
void Carry(AddressWord& word, const BlockWords& words, bool recordedBefore) {
    const BlockWords::Number number = words.NumberAfter(word.Address().front());
    if (number.text.empty() && recordedBefore)
        word.RepeatLast();
    else
        word.RecordNumber(number.text, number.value);
}

// Arc-centre rule: an arc-centre word the block does not write reads 0 once
// the word holds a text (its fixed text, such as I0.000, reads as 0).
void ArcCentre(AddressWord& word, const BlockWords& words, std::string_view zeroText) {
    const BlockWords::Number number = words.NumberAfter(word.Address().front());
    if (number.text.empty() && word.TextCount() > 0)
        word.RecordFixed(0.0, zeroText);
    else
        word.RecordNumber(number.text, number.value);
}

constexpr int kCoordinateDigits = 3;

}  // namespace

// ---- CoordinateWords ----

int CoordinateWords::SetValues(double x, double y, double z, double i, double j, double k) {
    X.SetValue(x, kCoordinateDigits);
    Y.SetValue(y, kCoordinateDigits);
    Z.SetValue(z, kCoordinateDigits);
    I.SetValue(i, kCoordinateDigits);
    J.SetValue(j, kCoordinateDigits);
    K.SetValue(k, kCoordinateDigits);
    return ++scanCount_;
}

int CoordinateWords::Scan(const BlockWords& words) {
    const bool recordedBefore = scanCount_ > 0;
    Carry(X, words, recordedBefore);
    Carry(Y, words, recordedBefore);
    Carry(Z, words, recordedBefore);
    ArcCentre(I, words, "I0.000");
    ArcCentre(J, words, "J0.000");
    ArcCentre(K, words, "K0.000");
    return ++scanCount_;
}

void CoordinateWords::Clear() {
    for (AddressWord* word : {&X, &Y, &Z, &I, &J, &K}) word->Clear();
    scanCount_ = 0;
}

void CoordinateWords::KeepLast(int keep) {
    for (AddressWord* word : {&X, &Y, &Z, &I, &J, &K}) word->KeepLast(keep);
}

void CoordinateWords::DropLastRecord() {
    for (AddressWord* word : {&X, &Y, &Z, &I, &J, &K}) word->DropLastRecord();
    --scanCount_;
}

// ---- ToolWords ----

int ToolWords::SetValues(int t, int h, int d, int digits) {
    T.SetValue(t, digits);
    H.SetValue(h, digits);
    D.SetValue(d, digits);
    return ++scanCount_;
}

int ToolWords::Scan(const BlockWords& words) {
    const bool recordedBefore = scanCount_ > 0;
    for (AddressWord* word : {&T, &H, &D, &S}) Carry(*word, words, recordedBefore);
    return ++scanCount_;
}

void ToolWords::Clear() {
    for (AddressWord* word : {&T, &H, &D, &S}) word->Clear();
    scanCount_ = 0;
}

void ToolWords::KeepLast(int keep) {
    for (AddressWord* word : {&T, &H, &D, &S}) word->KeepLast(keep);
}

void ToolWords::DropLastRecord() {
    for (AddressWord* word : {&T, &H, &D, &S}) word->DropLastRecord();
    --scanCount_;
}

// ---- SequenceNumberWord ----

int SequenceNumberWord::SetValues(int n, int digits) {
    N.SetValue(n, digits);
    return ++scanCount_;
}

int SequenceNumberWord::Scan(const BlockWords& words) {
    Carry(N, words, scanCount_ > 0);
    return ++scanCount_;
}

void SequenceNumberWord::Clear() {
    N.Clear();
    scanCount_ = 0;
}

void SequenceNumberWord::KeepLast(int keep) { N.KeepLast(keep); }

void SequenceNumberWord::DropLastRecord() {
    N.DropLastRecord();
    --scanCount_;
}

// ---- FeedWord ----

int FeedWord::Scan(const BlockWords& words) {
    Carry(F, words, scanCount_ > 0);
    return ++scanCount_;
}

void FeedWord::Clear() {
    F.Clear();
    scanCount_ = 0;
}

void FeedWord::KeepLast(int keep) { F.KeepLast(keep); }

void FeedWord::DropLastRecord() {
    F.DropLastRecord();
    --scanCount_;
}

}  // namespace mirelto
