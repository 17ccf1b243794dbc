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
int FirstWordValue(std::string_view t, std::string_view address) {
    std::string_view number = ExtractNumberText(t, address);
    return TruncToInt(number.empty() ? NoValue : NumberAt(number, 1));
}

}  // namespace

bool BlockInterpreter::HasGCode(double v, int i) const {
    return StoredTextHasGCode(i, CodeValue(v, 1));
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

bool BlockInterpreter::HasProgrammedTool(int i) const {
    std::string scratch;
    return TextHasProgrammedTool(CodeTextView(i, scratch));
}

int BlockInterpreter::GetProgrammedTool(int i) const {
    std::string scratch;
    return ProgrammedToolInText(CodeTextView(i, scratch));
}

bool BlockInterpreter::IsToolChangeBlock(int m) const {
    std::string scratch;
    return FirstMCodeIs(CodeTextView(0, scratch), m);
}

int BlockInterpreter::GetToolAtChange(int m) const {
    std::string scratch;
    return ToolAtChangeInText(CodeTextView(0, scratch), m);
}

bool BlockInterpreter::FirstMCodeIs(std::string_view t, int m) const {
    if (m == kToolChangeCodeMark) m = ToolChangeCode;
    return FirstWordValue(t, "M") == m;
}

bool BlockInterpreter::TextHasProgrammedTool(std::string_view t) { return FirstWordValue(t, "T") > 0; }

int BlockInterpreter::ProgrammedToolInText(std::string_view t) {
    return TextHasProgrammedTool(t) ? FirstWordValue(t, "T") : 0;
}

int BlockInterpreter::ToolAtChangeInText(std::string_view t, int m) const {
    return FirstMCodeIs(t, m) ? GetT(0) : 0;
}

}  // namespace mirelto
