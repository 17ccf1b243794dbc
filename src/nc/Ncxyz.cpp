#include "nc/Ncxyz.h"

namespace mirelto {

namespace {

// Carrying rule: a word the block does not write repeats its last entry once
// the group has recorded before.
void Carry(kNcWord& word, const BlockText& text, bool recordedBefore) {
    std::string_view number = word.ExtractNumber(text);
    if (number.empty() && recordedBefore)
        word.RepeatLast();
    else
        word.RecordNumber(number);
}

// Arc-centre rule: an arc-centre word the block does not write reads 0 once
// the word holds a text (its fixed text, such as I0.000, reads as 0).
void ArcCentre(kNcWord& word, const BlockText& text, std::string_view zeroText) {
    std::string_view number = word.ExtractNumber(text);
    if (number.empty() && word.TextCount() > 0)
        word.RecordFixed(0.0, zeroText);
    else
        word.RecordNumber(number);
}

constexpr int kCoordinateDigits = 3;

}  // namespace

// ---- kNcXY, kNcXYZ, kNcXYZIJK ----

kNcXY::kNcXY() = default;

int kNcXY::SetValues(double x, double y) {
    X.SetValue(x, kCoordinateDigits);
    Y.SetValue(y, kCoordinateDigits);
    return ++ScanCount;
}

int kNcXY::Scan(const BlockText& text) {
    bool recordedBefore = ScanCount > 0;
    Carry(X, text, recordedBefore);
    Carry(Y, text, recordedBefore);
    return ++ScanCount;
}

void kNcXY::ClearRecords() {
    X.Clear();
    Y.Clear();
    ScanCount = 0;
}

int kNcXYZ::SetValues(double x, double y, double z) {
    kNcXY::SetValues(x, y);
    Z.SetValue(z, kCoordinateDigits);
    return ScanCount;
}

int kNcXYZ::Scan(const BlockText& text) {
    // Z follows the group's count as it was before this scan.
    bool recordedBefore = ScanCount > 0;
    kNcXY::Scan(text);
    Carry(Z, text, recordedBefore);
    return ScanCount;
}

void kNcXYZ::ClearRecords() {
    kNcXY::ClearRecords();
    Z.Clear();
}

int kNcXYZIJK::SetValues(double x, double y, double z, double i, double j, double k) {
    kNcXYZ::SetValues(x, y, z);
    I.SetValue(i, kCoordinateDigits);
    J.SetValue(j, kCoordinateDigits);
    K.SetValue(k, kCoordinateDigits);
    return ScanCount;
}

int kNcXYZIJK::Scan(const BlockText& text) {
    kNcXYZ::Scan(text);
    ArcCentre(I, text, "I0.000");
    ArcCentre(J, text, "J0.000");
    ArcCentre(K, text, "K0.000");
    return ScanCount;
}

void kNcXYZIJK::ClearRecords() {
    kNcXYZ::ClearRecords();
    I.Clear();
    J.Clear();
    K.Clear();
}

// ---- kNcTool ----

int kNcTool::SetValues(int t, int h, int d, int digits) {
    T.SetValue(t, digits);
    H.SetValue(h, digits);
    D.SetValue(d, digits);
    return ++ScanCount;
}

int kNcTool::Scan(const BlockText& text) {
    bool recordedBefore = ScanCount > 0;
    Carry(T, text, recordedBefore);
    Carry(H, text, recordedBefore);
    Carry(D, text, recordedBefore);
    Carry(S, text, recordedBefore);
    return ++ScanCount;
}

void kNcTool::ClearRecords() {
    T.Clear();
    H.Clear();
    D.Clear();
    S.Clear();
    ScanCount = 0;
}

// ---- kNcNumber ----

int kNcNumber::SetValues(int n, int digits) {
    N.SetValue(n, digits);
    return ++ScanCount;
}

int kNcNumber::Scan(const BlockText& text) {
    Carry(N, text, ScanCount > 0);
    return ++ScanCount;
}

void kNcNumber::ClearRecords() {
    N.Clear();
    ScanCount = 0;
}

// ---- kNcFeed ----

int kNcFeed::Scan(const BlockText& text) {
    Carry(F, text, ScanCount > 0);
    return ++ScanCount;
}

void kNcFeed::ClearRecords() {
    F.Clear();
    ScanCount = 0;
}

}  // namespace mirelto
