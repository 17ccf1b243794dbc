// The questions about the codes of one block: G codes, work offsets, the
// tool called up and the tool change.
#include <cstdint>

#include "interp/BlockInterpreter.h"
#include "util/Errors.h"
#include "util/Numbers.h"

namespace mirelto {

namespace {

constexpr std::string_view kExtendedOffsetAddress = Code(CodeRole::ExtendedWorkOffset).address;
constexpr double kExtendedOffsetCode = Code(CodeRole::ExtendedWorkOffset).number;
constexpr int kFirstStandardOffset = CodeValue(CodeRole::WorkOffset1);
constexpr int kLastStandardOffset = CodeValue(CodeRole::WorkOffset6);

// The value of the code "G" + FormatReal(v, decimals) that the queries look
// for; whole numbers, the usual case, need no text.
double CodeValue(double v, int decimals) {
    if (v == static_cast<double>(static_cast<long>(v)) && v >= 0 && v < 1e9) return v;
    return ReadDecimal(FormatReal(v, decimals));
}

// The value that a new word with this address reads from the text, cut to an
// integer: its first occurrence counts, and a text without it reads NoValue.
double FirstWordNumber(std::string_view t, char address) {
    const size_t at = t.find(address);
    if (at == std::string_view::npos) return NoValue;
    const WordNumber number = BlockWords::DecodeNumber(t.substr(at + 1));
    return number.text.empty() ? NoValue : number.value;
}

int FirstWordValue(std::string_view t, char address) { return TruncToInt(FirstWordNumber(t, address)); }

// The same, from the block's decoded words.
double FirstWordNumber(const BlockWords& block, char address) {
    const WordNumber number = block.NumberAfter(address);
    return number.text.empty() ? NoValue : number.value;
}

}  // namespace

bool BlockInterpreter::StoredTextHasGCode(int block, double codeValue) const {
    const GCodeNumbers& numbers = NumbersOf(block);
    if (numbers.Holds(codeValue)) return true;
    if (numbers.hasUnreadable) throw NumberFormatError(numbers.unreadable);
    return false;
}

bool BlockInterpreter::HasAnyGCode(double value, int block) const {
    // Whole numbers, the usual question, are their own value.
    const bool whole = value >= 0 && value < 1e9 && value == static_cast<double>(static_cast<long>(value));
    return StoredTextHasGCode(block, whole ? value : CodeValue(value, 1));
}

bool BlockInterpreter::HasStandardWorkOffset(int block) const {
    // As asking for G54, then G55 ... G59 in turn: an unreadable number fails
    // the first question unless a G54 stands before it.
    const GCodeNumbers& numbers = NumbersOf(block);
    if (numbers.hasUnreadable) return StoredTextHasGCode(block, kFirstStandardOffset);
    static_assert(kFirstStandardOffset >= 0 && kLastStandardOffset < 64);  // all in the first word of the set
    constexpr std::uint64_t kStandardOffsets =
        ((std::uint64_t{1} << (kLastStandardOffset - kFirstStandardOffset + 1)) - 1) << kFirstStandardOffset;
    return (numbers.wholeCodes[0] & kStandardOffsets) != 0;
}

bool BlockInterpreter::HasExtendedWorkOffset(int block) const {
    // Asked of every block: its value is worked out once.
    static const double kExtendedOffsetValue = CodeValue(kExtendedOffsetCode, 1);
    return StoredTextHasGCode(block, kExtendedOffsetValue);
}

int BlockInterpreter::GetWorkOffset(int block) const {
    block = Latest(block);
    int n = 0;
    if (HasStandardWorkOffset(block)) n = GetStandardWorkOffsetCode(block);
    // Second, so that a block with both selections gives the P number.
    if (HasExtendedWorkOffset(block)) n = TruncToInt(NumberAfter(StoredCodeText(block), kExtendedOffsetAddress));
    return n;
}

// The decoded words stand for the code text only when the working text
// started as that code text and no step replaced it; the steps that extend
// it write no T and no M.
BlockToolWords BlockInterpreter::ToolWordsOf(const BlockWords& block, bool sameCodeText, std::string_view codeText) {
    if (sameCodeText) return {FirstWordNumber(block, 'T'), FirstWordNumber(block, 'M')};
    return {FirstWordNumber(codeText, 'T'), FirstWordNumber(codeText, 'M')};
}

double BlockInterpreter::FirstWordOfBlock(int block, char letter) const {
    const BlockToolWords words = ToolWordsOfBlocks.Get(Latest(block));
    return letter == 'T' ? words.t : words.m;
}

bool BlockInterpreter::HasProgrammedTool(int block) const { return TruncToInt(FirstWordOfBlock(block, 'T')) > 0; }

int BlockInterpreter::GetProgrammedTool(int block) const {
    return HasProgrammedTool(block) ? TruncToInt(FirstWordOfBlock(block, 'T')) : 0;
}

bool BlockInterpreter::IsToolChangeBlock(std::optional<int> toolChangeCode) const {
    return TruncToInt(FirstWordOfBlock(0, 'M')) == toolChangeCode.value_or(toolChangeCode_);
}

int BlockInterpreter::GetToolAtChange(std::optional<int> toolChangeCode) const {
    return IsToolChangeBlock(toolChangeCode) ? GetT(0) : 0;
}

bool BlockInterpreter::FirstMCodeIs(std::string_view text, std::optional<int> toolChangeCode) const {
    return FirstWordValue(text, 'M') == toolChangeCode.value_or(toolChangeCode_);
}

bool BlockInterpreter::TextHasProgrammedTool(std::string_view text) { return FirstWordValue(text, 'T') > 0; }

int BlockInterpreter::ProgrammedToolInText(std::string_view text) {
    return TextHasProgrammedTool(text) ? FirstWordValue(text, 'T') : 0;
}

}  // namespace mirelto
