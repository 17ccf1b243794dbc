#include "nc/AddressWord.h"

#include <bit>
#include <cmath>

#include "util/Numbers.h"

namespace mirelto {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

AddressWord::AddressWord(std::string address, int decimal) : address_(std::move(address)), decimal_(decimal) {}

int AddressWord::SetValue(double value, int digits) {
    if (!rendered_.valid || rendered_.valueBits != std::bit_cast<std::uint64_t>(value) || rendered_.digits != digits)
        Render(value, digits);
    Records.Add(value, rendered_.text);
    LastFromSetValue = true;
    rereadValue_ = rendered_.rereadValue;
    rereadText_ = rendered_.rereadText;
    return TextCount();
}

void AddressWord::Render(double value, int digits) {
    rendered_.valid = false;  // until it is whole
    std::string& text = rendered_.text;
    text = address_;
    if (decimal_ == 1)
        AppendFormatReal(text, value, digits);
    else
        AppendFormatInt(text, TruncToInt(value), digits);
    const std::string_view reread = ExtractNumber(text);
    rendered_.rereadValue = reread.empty() ? NoValue : NumberTextValue(reread);
    rendered_.rereadText.clear();
    if (!reread.empty()) {
        rendered_.rereadText = address_;
        rendered_.rereadText += reread;
    }
    rendered_.valueBits = std::bit_cast<std::uint64_t>(value);
    rendered_.digits = digits;
    rendered_.valid = true;
}

int AddressWord::Record(const WordEntry& entry) {
    if (Records.Aliases(entry.text)) {  // the word's own text: recorded from a copy
        const std::string copy(entry.text);
        return Record({entry.kind, copy, entry.value});
    }
    Reserve(entry);
    return Commit(entry);
}

std::string_view AddressWord::ExtractNumber(std::string_view text) const {
    return ExtractNumberText(text, address_);
}

namespace {
std::string_view NumberTextAt(std::string_view text, size_t at, std::string_view address);
}  // namespace

std::string_view ExtractNumberText(std::string_view text, std::string_view address) {
    if (address.empty()) return {};
    return NumberTextAt(text, text.find(address), address);
}

namespace {

// The number text that starts right behind the address found at `at`.
std::string_view NumberTextAt(std::string_view text, size_t at, std::string_view address) {
    if (at == std::string_view::npos) return {};
    std::string_view rest = text.substr(at + address.size());
    if (rest.empty()) return {};
    char first = rest.front();
    if (first == '$') return rest;
    if (!(first == '+' || first == '-' || first == '.' || IsDigit(first))) return {};
    bool point = first == '.';
    size_t end = 1;
    for (; end < rest.size(); ++end) {
        char c = rest[end];
        if (IsDigit(c)) continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        break;
    }
    return rest.substr(0, end);
}

}  // namespace

int AddressWord::ReadValue(std::string_view text) {
    return RecordNumber(ExtractNumber(text));
}

int AddressWord::RecordNumber(std::string_view number) {
    return Record(NumberEntry(number, number.empty() ? 0.0 : NumberTextValue(number)));
}

double AddressWord::NumberTextValue(std::string_view number) {
    // The same value NumberTextAt(number, 1) reads: a number text holds a sign,
    // digits and at most one point, or "$" and anything.
    if (number.empty() || number.front() == '$') return 0.0;
    if (number.size() == 1 && !IsDigit(number.front())) return 0.0;  // a lone sign or point
    if (number.size() == 2 && !IsDigit(number[0]) && !IsDigit(number[1])) return 0.0;  // "-."
    return ReadDecimal(number);
}

std::string_view AddressWord::GetText(int index) const {
    if (index < 0 || index >= TextCount()) return {};
    return Records.Text(index);
}

std::string_view AddressWord::GetLastText() const { return GetText(TextCount() - 1); }

void AddressWord::Clear() {
    Records.Clear();
    LastFromSetValue = false;
}

void AddressWord::KeepLast(int keep) {
    Records.KeepLast(keep);
}

void AddressWord::DropLastRecord() {
    Records.DropLast();
}

}  // namespace mirelto
