// The questions about the codes of one block: G codes, work offsets, the
// tool called up and the tool change.
#include "interp/Ncgeometry.h"
#include "util/Utility.h"

namespace mirelto {

namespace {

constexpr std::string_view kExtendedOffsetAddress = "G54.1P";
constexpr double kExtendedOffsetCode = 54.1;
constexpr int kFirstStandardOffset = 54;
constexpr int kLastStandardOffset = 59;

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

bool kNcGeometry::HasGCode(double v, int i) const {
    return StoredTextHasGCode(i, CodeValue(v, 1));
}

bool kNcGeometry::HasStandardWorkOffset(int i) const {
    // As asking for G54, then G55 ... G59 in turn: an unreadable number fails
    // the first question unless a G54 stands before it.
    const GCodeNumbers& numbers = NumbersOf(i);
    if (numbers.hasUnreadable) return StoredTextHasGCode(i, kFirstStandardOffset);
    for (double value : numbers.values)
        if (value >= kFirstStandardOffset && value <= kLastStandardOffset && value == static_cast<int>(value))
            return true;
    return false;
}

bool kNcGeometry::HasExtendedWorkOffset(int i) const {
    return StoredTextHasGCode(i, CodeValue(kExtendedOffsetCode, 1));
}

int kNcGeometry::GetWorkOffset(int i) const {
    i = Latest(i);
    int n = 0;
    if (HasStandardWorkOffset(i)) n = TruncToInt(WorkOffsetGroup.Get(i));
    // Second, so that a block with both selections gives the P number.
    if (HasExtendedWorkOffset(i)) n = TruncToInt(NumberAfter(StoredCodeText(i), kExtendedOffsetAddress));
    return n;
}

bool kNcGeometry::HasProgrammedTool(int i) const {
    std::string scratch;
    return TextHasProgrammedTool(CodeTextView(i, scratch));
}

int kNcGeometry::GetProgrammedTool(int i) const {
    std::string scratch;
    return ProgrammedToolInText(CodeTextView(i, scratch));
}

bool kNcGeometry::IsToolChangeBlock(int m) const {
    std::string scratch;
    return FirstMCodeIs(CodeTextView(0, scratch), m);
}

int kNcGeometry::GetToolAtChange(int m) const {
    std::string scratch;
    return ToolAtChangeInText(CodeTextView(0, scratch), m);
}

bool kNcGeometry::FirstMCodeIs(std::string_view t, int m) const {
    if (m == kToolChangeCodeMark) m = ToolChangeCode;
    return FirstWordValue(t, "M") == m;
}

bool kNcGeometry::TextHasProgrammedTool(std::string_view t) { return FirstWordValue(t, "T") > 0; }

int kNcGeometry::ProgrammedToolInText(std::string_view t) {
    return TextHasProgrammedTool(t) ? FirstWordValue(t, "T") : 0;
}

int kNcGeometry::ToolAtChangeInText(std::string_view t, int m) const {
    return FirstMCodeIs(t, m) ? GetT(0) : 0;
}

}  // namespace mirelto
