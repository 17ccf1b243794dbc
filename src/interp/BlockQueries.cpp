// The questions about the codes of one block: G codes, work offsets, the
// tool called up and the tool change.
#include "interp/BlockInterpreter.h"
#include "util/Numbers.h"

namespace mirelto {

namespace {

using codes::kExtendedOffsetAddress;
constexpr double kExtendedOffsetCode = codes::kExtendedOffset;
using codes::kFirstStandardOffset;
using codes::kLastStandardOffset;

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

bool BlockInterpreter::HasGCode(double v, int i) const {
    // Whole numbers, the usual question, are their own value.
    const bool whole = v >= 0 && v < 1e9 && v == static_cast<double>(static_cast<long>(v));
    return StoredTextHasGCode(i, whole ? v : CodeValue(v, 1));
}

bool BlockInterpreter::HasStandardWorkOffset(int i) const {
    // As asking for G54, then G55 ... G59 in turn: an unreadable number fails
    // the first question unless a G54 stands before it.
    const GCodeNumbers& numbers = NumbersOf(i);
    if (numbers.hasUnreadable) return StoredTextHasGCode(i, kFirstStandardOffset);
    for (double value : numbers.values)
        if (value >= kFirstStandardOffset && value <= kLastStandardOffset && value == static_cast<int>(value))
            return true;
    return false;
}

bool BlockInterpreter::HasExtendedWorkOffset(int i) const {
    // Asked of every block: its value is worked out once.
    static const double kExtendedOffsetValue = CodeValue(kExtendedOffsetCode, 1);
    return StoredTextHasGCode(i, kExtendedOffsetValue);
}

int BlockInterpreter::GetWorkOffset(int i) const {
    i = Latest(i);
    int n = 0;
    if (HasStandardWorkOffset(i)) n = GetStandardWorkOffsetCode(i);
    // Second, so that a block with both selections gives the P number.
    if (HasExtendedWorkOffset(i)) n = TruncToInt(NumberAfter(StoredCodeText(i), kExtendedOffsetAddress));
    return n;
}

// The decoded words stand for the code text only when the working text
// started as that code text and no step replaced it; the steps that extend
// it write no T and no M.
void BlockInterpreter::NoteToolWords(const BlockWords* block, bool sameCodeText) {
    if (block != nullptr && sameCodeText) {
        latestTools_ = {generation_, FirstWordNumber(*block, 'T'), FirstWordNumber(*block, 'M')};
        return;
    }
    std::string scratch;
    const std::string_view text = CodeTextView(0, scratch);
    latestTools_ = {generation_, FirstWordNumber(text, 'T'), FirstWordNumber(text, 'M')};
}

double BlockInterpreter::FirstWordOfBlock(int i, char letter) const {
    i = Latest(i);
    if (i == Blocks - 1 && latestTools_.generation == generation_) return letter == 'T' ? latestTools_.t : latestTools_.m;
    std::string scratch;
    return FirstWordNumber(CodeTextView(i, scratch), letter);
}

bool BlockInterpreter::HasProgrammedTool(int i) const { return TruncToInt(FirstWordOfBlock(i, 'T')) > 0; }

int BlockInterpreter::GetProgrammedTool(int i) const {
    return HasProgrammedTool(i) ? TruncToInt(FirstWordOfBlock(i, 'T')) : 0;
}

bool BlockInterpreter::IsToolChangeBlock(int m) const {
    if (m == kToolChangeCodeMark) m = toolChangeCode_;
    return TruncToInt(FirstWordOfBlock(0, 'M')) == m;
}

int BlockInterpreter::GetToolAtChange(int m) const { return IsToolChangeBlock(m) ? GetT(0) : 0; }

bool BlockInterpreter::FirstMCodeIs(std::string_view t, int m) const {
    if (m == kToolChangeCodeMark) m = toolChangeCode_;
    return FirstWordValue(t, 'M') == m;
}

bool BlockInterpreter::TextHasProgrammedTool(std::string_view t) { return FirstWordValue(t, 'T') > 0; }

int BlockInterpreter::ProgrammedToolInText(std::string_view t) {
    return TextHasProgrammedTool(t) ? FirstWordValue(t, 'T') : 0;
}

int BlockInterpreter::ToolAtChangeInText(std::string_view t, int m) const {
    return FirstMCodeIs(t, m) ? GetT(0) : 0;
}

}  // namespace mirelto
