#include "nc/Ncgcode.h"

#include <array>
#include <initializer_list>

#include "util/Utility.h"

namespace mirelto {

namespace {

enum Group {
    kNonModal,
    kMotion,
    kPlane,
    kDistance,
    kCutterComp,
    kLengthComp,
    kCycle,
    kReturnLevel,
    kMacroCall,
    kWorkOffset,  // G54 ... G59, or G54.1 P n as the extended offset
    kExtendedWorkOffset,
    kGroupCount
};

// The tests of one pass, in their order; the work offset test comes last.
struct GroupTest {
    Group group;
    std::initializer_list<int> codes;
};

const std::array<GroupTest, 10> kGroupTests{{
    {kNonModal, {4, 28, 29, 30, 52, 53, 65, 92}},
    {kMotion, {0, 1, 2, 3, 33}},
    {kPlane, {17, 18, 19}},
    {kDistance, {90, 91}},
    {kCutterComp, {40, 41, 42}},
    {kLengthComp, {43, 44, 49}},
    {kCycle, {73, 74, 76, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89}},
    {kReturnLevel, {98, 99}},
    {kMacroCall, {66, 67}},
    {kWorkOffset, {54, 55, 56, 57, 58, 59}},
}};

constexpr std::string_view kExtendedOffsetNumber = "54.1";
constexpr std::string_view kExtendedOffsetCode = "G54.1";
constexpr std::string_view kExtendedOffsetAddress = "G54.1P";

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
    if (integerDigits > 9 || fractionDigits > 6) return TruncToInt(kNcWord::NumberTextValue(num));
    return static_cast<int>(num.front() == '-' ? -value : value);
}

bool InSet(const GroupTest& test, int v) {
    for (int code : test.codes)
        if (code == v) return true;
    return false;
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

// Walks the G codes of a text as the scanner reads them and hands each one,
// with its group, to `record`, in the order they are recorded.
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

// Walks the G codes of a text as the scanner reads them and hands each one,
// with its group, to `record`, in the order they are recorded.  The front
// code is read again only after a code was deleted.
template <class Record>
void WalkCodes(std::string_view text, Record&& record) {
    RemainingText remaining(text);
    FrontCode front = ReadFront(remaining);
    for (bool recorded = true; recorded;) {
        recorded = false;
        for (const GroupTest& test : kGroupTests) {
            if (!front.found) return;
            if (test.group == kMotion && front.num.empty()) continue;
            if (!InSet(test, front.v)) continue;
            std::string_view tail = remaining.Tail();
            if (test.group == kWorkOffset && front.num == kExtendedOffsetNumber) {
                std::string whole = remaining.Whole();
                int n = TruncToInt(NumberAfter(whole, kExtendedOffsetAddress));
                std::string code(kExtendedOffsetAddress);
                AppendFormatInt(code, n, 1);
                record(kExtendedWorkOffset, std::string_view(code));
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
                record(test.group, code);
                remaining.DeleteInTail(front.at, code.size());
            }
            front = ReadFront(remaining);
            recorded = true;
        }
    }
}

}  // namespace

kNcGCode::kNcGCode() { SetInitialCodes(); }

bool kNcGCode::BelongsToAGroup(std::string_view num) {
    if (num.empty()) return false;
    int v;
    try {
        v = FrontValue(num);
    } catch (const std::exception&) {
        return false;
    }
    for (const GroupTest& test : kGroupTests)
        if (InSet(test, v)) return true;
    return false;
}

void kNcGCode::SetInitialCodes() {
    NonModalGroup.SetValue(28, 2);
    MotionGroup.SetValue(0, 2);
    PlaneGroup.SetValue(17, 2);
    DistanceGroup.SetValue(90, 2);
    CutterCompGroup.SetValue(40, 2);
    LengthCompGroup.SetValue(49, 2);
    CycleGroup.SetValue(80, 2);
    ReturnLevelGroup.SetValue(98, 2);
    MacroCallGroup.SetValue(66, 2);
    WorkOffsetGroup.SetValue(54, 2);
    ExtendedWorkOffsetGroup.SetValue(1, 1);
    ++ScanCount;
}

void kNcGCode::RecordGroup(kNcWord& word, std::string_view code) {
    if (code.empty() && ScanCount > 0)
        word.RepeatLast();
    else
        word.ReadValue(code);
}

int kNcGCode::Scan(std::string_view text) {
    std::array<kNcWord*, kGroupCount> words{
        &NonModalGroup,   &MotionGroup,    &PlaneGroup,       &DistanceGroup,
        &CutterCompGroup, &LengthCompGroup, &CycleGroup,      &ReturnLevelGroup,
        &MacroCallGroup,  &WorkOffsetGroup, &ExtendedWorkOffsetGroup};
    std::array<bool, kGroupCount> marks{};
    WalkCodes(text, [&](Group group, std::string_view code) {
        kNcWord& word = *words[group];
        if (marks[group]) word.DropLastRecord();  // the code written last wins
        // RecordGroup with a code: the code begins with the word's address.
        word.RecordNumber(code.substr(word.Address.size()));
        marks[group] = true;
    });
    for (size_t g = 0; g < words.size(); ++g)
        if (!marks[g]) RecordGroup(*words[g], {});
    return ++ScanCount;
}

int kNcGCode::NonModalCodeOf(std::string_view text) {
    double value = 28.0;
    WalkCodes(text, [&](Group group, std::string_view code) {
        if (group == kNonModal) value = kNcWord::NumberTextValue(code.substr(1));
    });
    return TruncToInt(value);
}

void kNcGCode::RestartRecords() {
    for (kNcWord* word : {&NonModalGroup, &MotionGroup, &PlaneGroup, &DistanceGroup, &CutterCompGroup,
                          &LengthCompGroup, &CycleGroup, &ReturnLevelGroup, &MacroCallGroup,
                          &WorkOffsetGroup, &ExtendedWorkOffsetGroup})
        word->Clear();
    ScanCount = 0;
    SetInitialCodes();
}

}  // namespace mirelto
