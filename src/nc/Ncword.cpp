/*
 * Records an address word block by block as a value and its text, in two lists that must grow and
 * shrink together so that an index means the same record in both. Reading finds the address, cuts
 * out the number text behind it and converts that; setting a value goes the other way and formats
 * the text.
 */
#include "nc/Ncword.h"

#include <cmath>

#include "util/Utility.h"

namespace mirelto {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

kNcWord::kNcWord(std::string address, int decimal) : Decimal(decimal), Address(std::move(address)) {}

int kNcWord::SetValue(double value, int digits) {
    std::string text = Address;
    if (Decimal == 1)
        AppendFormatReal(text, value, digits);
    else
        AppendFormatInt(text, TruncToInt(value), digits);
    // The value goes in uncut even where the text is cut: an integer word set to 2.7 stores 2.7
    // beside a text that says 2.
    Add(value);
    Texts.Add(text);
    LastFromSetValue = true;
    return TextCount();
}

std::string_view kNcWord::ExtractNumber(std::string_view text) const {
    return ExtractNumberText(text, Address);
}

std::string_view kNcWord::ExtractNumber(const BlockText& text) const {
    return ExtractNumberText(text, Address);
}

namespace {
std::string_view NumberAt(std::string_view text, size_t at, std::string_view address);
}  // namespace

std::string_view ExtractNumberText(std::string_view text, std::string_view address) {
    // An empty address would be found at 0, and a number opening the text would pass for this
    // word's.
    if (address.empty()) return {};
    return NumberAt(text, text.find(address), address);
}

std::string_view ExtractNumberText(const BlockText& text, std::string_view address) {
    if (address.empty()) return {};
    return NumberAt(text.Text(), text.Find(address), address);
}

namespace {

// The number text that starts right behind the address found at `at`.
std::string_view NumberAt(std::string_view text, size_t at, std::string_view address) {
    if (at == std::string_view::npos) return {};
    std::string_view rest = text.substr(at + address.size());
    if (rest.empty()) return {};
    char first = rest.front();
    // Everything up to the end of the text is taken, later words included; NumberTextValue gives 0
    // for it.
    if (first == '$') return rest;
    if (!(first == '+' || first == '-' || first == '.' || IsDigit(first))) return {};
    bool point = first == '.';
    size_t end = 1;
    for (; end < rest.size(); ++end) {
        char c = rest[end];
        if (IsDigit(c)) continue;
        // A second point ends the number, so 1.2.3 gives 1.2.
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        break;
    }
    return rest.substr(0, end);
}

}  // namespace

int kNcWord::ReadValue(std::string_view text) {
    return RecordNumber(ExtractNumber(text));
}

int kNcWord::RecordNumber(std::string_view number) {
    if (number.empty()) {
        // A missing number still takes an entry in both lists, which keeps later records at their
        // block's index.
        Add(NoValue);
        Texts.Add({});
    } else {
        Add(NumberTextValue(number));
        Texts.Add(Address, number);
    }
    LastFromSetValue = false;
    return TextCount();
}

// The value comes from the text again, so an integer word set to 2.7 repeats as 2. The copy stays
// readable while the list grows.
int kNcWord::RepeatLastSetValue() { return ReadValue(std::string(GetLastText())); }

double kNcWord::NumberTextValue(std::string_view number) {
    // The same value NumberAt(number, 1) reads: a number text holds a sign,
    // digits and at most one point, or "$" and anything.
    if (number.empty() || number.front() == '$') return 0.0;
    if (number.size() == 1 && !IsDigit(number.front())) return 0.0;  // a lone sign or point
    if (number.size() == 2 && !IsDigit(number[0]) && !IsDigit(number[1])) return 0.0;  // "-."
    // At least one digit is certain here: with one sign and one point at most, a third character
    // must be a digit.
    return ReadDecimal(number);
}

std::string_view kNcWord::GetText(int index) const {
    // Out of range gives an empty text, whereas Get clamps to the nearest value.
    if (index < 0 || index >= TextCount()) return {};
    return Texts.At(index);
}

std::string_view kNcWord::GetLastText() const { return GetText(TextCount() - 1); }

void kNcWord::Clear() {
    kDoubleList::Clear();
    Texts.Clear();
    LastFromSetValue = false;
}

void kNcWord::KeepLast(int keep) {
    kDoubleList::KeepLast(keep);
    Texts.KeepLast(keep);
}

void kNcWord::DropLastRecord() {
    DropLast();
    Texts.DropLast();
}

}  // namespace mirelto
