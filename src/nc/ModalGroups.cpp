#include "nc/ModalGroups.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <utility>

#include "nc/BlockWords.h"
#include "nc/Codes.h"
#include "util/Numbers.h"

namespace mirelto {

namespace {

// The table is indexed by Group: its rows must stand in the enum's order.
constexpr bool RowsInGroupOrder() {
    for (size_t i = 0; i < kModalGroupTable.size(); ++i)
        if (static_cast<size_t>(kModalGroupTable[i].group) != i) return false;
    return true;
}
static_assert(RowsInGroupOrder());

constexpr std::string_view kExtendedOffsetAddress = Code(CodeRole::ExtendedWorkOffset).address;
constexpr std::string_view kExtendedOffsetCode = Code(CodeRole::ExtendedWorkOffset).text;
constexpr std::string_view kExtendedOffsetNumber = kExtendedOffsetCode.substr(1);

// The front code's number cut to an integer: its integer digits, when the
// number is short enough that reading it as a real could not round it up.
int FrontValue(std::string_view num) {
    if (num.empty() || num.front() == '$') return 0;
    size_t i = num.front() == '+' || num.front() == '-' ? 1 : 0;
    long value = 0;
    size_t integerDigits = 0, fractionDigits = 0;
    for (; i < num.size() && num[i] >= '0' && num[i] <= '9'; ++i, ++integerDigits)
        if (integerDigits < 10) value = value * 10 + (num[i] - '0');
    if (i < num.size() && num[i] == '.') fractionDigits = num.size() - i - 1;
    if (integerDigits > 9 || fractionDigits > 6) return TruncToInt(AddressWord::NumberTextValue(num));
    return static_cast<int>(num.front() == '-' ? -value : value);
}

// The group of every code value the table names, looked up in one step.
constexpr int kCodeValues = 100;
constexpr int kNoGroup = -1;

constexpr std::array<int, kCodeValues> GroupsOfCodes() {
    std::array<int, kCodeValues> groups{};
    for (int& g : groups) g = kNoGroup;
    for (const CodeRow& row : kCodeCatalogue) {
        const bool wholeNumber = row.number == static_cast<int>(row.number);
        if (row.letter == 'G' && row.group && wholeNumber)
            groups[static_cast<size_t>(row.number)] = static_cast<int>(*row.group);
    }
    return groups;
}
constexpr std::array<int, kCodeValues> kGroupOfCode = GroupsOfCodes();

bool InSet(const ModalGroupRow& test, int v) {
    return v >= 0 && v < kCodeValues && kGroupOfCode[static_cast<size_t>(v)] == static_cast<int>(test.group);
}

// The text the scanner still has to read.  Codes are deleted at the front
// almost always, so the text is kept as a prefix that holds no "G" (what was
// left in front of deleted codes) and a tail that starts at or before the
// front code: deleting the front code then costs only the characters passed.
class RemainingText {
public:
    explicit RemainingText(std::string_view text) : tail_(text) {}

    // Position of the front "G" in the tail, or npos.
    size_t Front() const { return tail_.find('G'); }
    std::string_view Tail() const { return tail_; }

    void DeleteInTail(size_t at, size_t length) {
        if (at == tail_.find('G')) {
            prefix_.append(tail_.substr(0, at));
            tail_.remove_prefix(at + length);
            return;
        }
        std::string rest(tail_.substr(0, at));
        rest.append(tail_.substr(at + length));
        owned_.swap(rest);
        tail_ = owned_;
    }

    // The whole remaining text, for the rare reads that need it.
    std::string Whole() const { return prefix_ + std::string(tail_); }

private:
    std::string prefix_;
    std::string owned_;
    std::string_view tail_;
};

// The code at the front of the remaining text: its place and number.
struct FrontCode {
    bool found;
    size_t at;             // in the tail
    std::string_view num;  // the number text after its "G"
    int v;                 // the number cut to an integer
};

FrontCode ReadFront(const RemainingText& remaining) {
    size_t at = remaining.Front();
    if (at == std::string_view::npos) return {false, 0, {}, 0};
    std::string_view num = ExtractNumberText(remaining.Tail().substr(at), "G");
    return {true, at, num, FrontValue(num)};
}

// Walks the G codes of a text as the scanner reads them and hands each one
// to `record` (its group, the number text behind the group's address and its
// value) in the order they are recorded.  The front code is read again only
// after a code was deleted.
template <class Record>
void WalkCodesDeleting(std::string_view text, Record&& record) {
    RemainingText remaining(text);
    FrontCode front = ReadFront(remaining);
    for (bool recorded = true; recorded;) {
        recorded = false;
        for (const ModalGroupRow& test : kModalGroupTable) {
            if (!front.found) return;
            if (test.group == Group::Motion && front.num.empty()) continue;
            if (!InSet(test, front.v)) continue;
            std::string_view tail = remaining.Tail();
            if (test.group == Group::WorkOffset && front.num == kExtendedOffsetNumber) {
                std::string whole = remaining.Whole();
                int n = TruncToInt(NumberAfter(whole, kExtendedOffsetAddress));
                std::string code(kExtendedOffsetAddress);
                AppendFormatInt(code, n, 1);
                record(Group::ExtendedWorkOffset, std::string_view(code).substr(kExtendedOffsetAddress.size()),
                       static_cast<double>(n));
                size_t at = tail.find(code);
                if (at != std::string_view::npos) {
                    remaining.DeleteInTail(at, code.size());
                } else {
                    // Not written verbatim (a blank before P, leading zeros):
                    // consume the G54.1 so the next pass does not meet it.
                    remaining.DeleteInTail(tail.find(kExtendedOffsetCode), kExtendedOffsetCode.size());
                }
            } else {
                // The code exactly as written: "G" and its number.
                std::string_view code = tail.substr(front.at, 1 + front.num.size());
                record(test.group, front.num, AddressWord::NumberTextValue(front.num));
                remaining.DeleteInTail(front.at, code.size());
            }
            front = ReadFront(remaining);
            recorded = true;
        }
    }
}

// The group a front code is recorded in, or kNoGroup where the scan stops.
int GroupOfFront(std::string_view num) {
    const int v = FrontValue(num);
    if (v < 0 || v >= kCodeValues) return kNoGroup;
    const int group = kGroupOfCode[static_cast<size_t>(v)];
    if (group == static_cast<int>(Group::Motion) && num.empty()) return kNoGroup;
    return group;
}

// As long as every recorded code is deleted at the front, the front codes are
// simply the "G"s of the text in turn, each with the number written after it,
// up to the first code of no group.  Those are gathered first and handed on
// only when the walk needed no deletion elsewhere: false for a text with a
// G54.1 (its P word is deleted where it stands) or a "$" number (which takes
// the rest of the text), and the deleting walk takes over.  The first code is
// the block's first G word, already decoded.
template <class Record>
bool WalkFrontCodes(const BlockWords& block, Record&& record) {
    constexpr size_t kMostCodes = 16;
    struct Found {  // left uninitialised: most blocks fill one
        int group;
        const char* text;
        size_t size;
        double value;
    };
    Found found[kMostCodes];
    size_t count = 0;
    const std::string_view text = block.Text();
    WordNumber number = block.NumberAfter('G');  // empty: no G, or the scan stops at it
    size_t at = number.text.empty() ? std::string_view::npos : static_cast<size_t>(number.text.data() - text.data()) - 1;
    while (at != std::string_view::npos) {
        const std::string_view num = number.text;
        if (!num.empty() && num.front() == '$') return false;
        const int group = GroupOfFront(num);
        if (group == kNoGroup) break;
        if (group == static_cast<int>(Group::WorkOffset) && num == kExtendedOffsetNumber) return false;
        if (count == kMostCodes) return false;
        found[count++] = {group, num.data(), num.size(), number.value};
        at = text.find('G', at + 1 + num.size());
        if (at != std::string_view::npos) number = BlockWords::DecodeNumber(text.substr(at + 1));
    }
    for (size_t i = 0; i < count; ++i)
        record(static_cast<Group>(found[i].group), std::string_view(found[i].text, found[i].size), found[i].value);
    return true;
}

template <class Record>
void WalkCodes(const BlockWords& block, Record&& record) {
    if (!WalkFrontCodes(block, record)) WalkCodesDeleting(block.Text(), record);
}

}  // namespace

ModalGroups::ModalGroups() { RecordSeed(); }

bool ModalGroups::BelongsToAGroup(std::string_view num) {
    if (num.empty()) return false;
    int v;
    try {
        v = FrontValue(num);
    } catch (const std::exception&) {
        return false;
    }
    for (const ModalGroupRow& test : kModalGroupTable)
        if (InSet(test, v)) return true;
    return false;
}

void ModalGroups::RecordSeed() {
    for (const ModalGroupRow& row : kModalGroupTable) Word(row.group).SetValue(row.seed, row.seedDigits);
    ++scanCount_;
}

int ModalGroups::Scan(std::string_view text) { return Scan(BlockWords(text)); }

int ModalGroups::Scan(const BlockWords& block) {
    ModalEntries decoded;
    Decode(block, decoded);
    Reserve(decoded);
    return Commit(decoded);
}

void ModalGroups::Decode(const BlockWords& block, ModalEntries& out) const {
    const std::string_view text = block.Text();
    const std::less<const char*> before;
    std::array<bool, kCount> marks{};
    WalkCodes(block, [&](Group group, std::string_view number, double value) {
        const size_t g = static_cast<size_t>(group);
        const bool inText = !before(number.data(), text.data()) && before(number.data(), text.data() + text.size());
        if (!number.empty() && !inText) {  // a text of the walk's own, gone after it
            out.owned[g].assign(number);
            number = out.owned[g];
        }
        out.entries[g] = words_[g].NumberEntry(number, value);  // the code written last wins
        marks[g] = true;
    });
    // A group the block does not mention carries its code; a group always
    // holds its seed record, so the carried entry is a plain repeat, whose
    // value DecodedValue reads only when asked.
    for (size_t g = 0; g < kCount; ++g)
        if (!marks[g]) out.entries[g] = WordEntry{};
}

double ModalGroups::DecodedValue(const ModalEntries& decoded, Group group) const {
    const WordEntry& entry = decoded.entries[static_cast<size_t>(group)];
    if (entry.kind == WordEntry::Kind::Repeat) return (*this)[group].RepeatEntry().value;
    return entry.value;
}

void ModalGroups::Reserve(const ModalEntries& decoded) {
    for (size_t g = 0; g < kCount; ++g) words_[g].Reserve(decoded.entries[g]);
}

void ModalGroups::ReserveRoom(size_t records, size_t bytes) {
    for (size_t g = 0; g < kCount; ++g) words_[g].ReserveRoom(records, bytes);
}

int ModalGroups::Commit(const ModalEntries& decoded) noexcept {
    for (size_t g = 0; g < kCount; ++g) words_[g].Commit(decoded.entries[g]);
    return ++scanCount_;
}

int ModalGroups::NonModalCodeOf(std::string_view text) {
    double value = kModalGroupTable[static_cast<size_t>(Group::NonModal)].seed;
    WalkCodes(BlockWords(text), [&](Group group, std::string_view, double codeValue) {
        if (group == Group::NonModal) value = codeValue;
    });
    return TruncToInt(value);
}

void ModalGroups::Restart() {
    for (AddressWord& word : words_) word.Clear();
    scanCount_ = 0;
    RecordSeed();
}

void ModalGroups::KeepLast(int keep) {
    for (AddressWord& word : words_) word.KeepLast(keep);
}

}  // namespace mirelto
