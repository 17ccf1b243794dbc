// ReadBlock: one line of an NC program taken as the next block.
//
// The word groups do not read the line itself but a working text made from
// its code text.  Before they scan it, a few codes are rewritten there: a
// dwell keeps its time out of the X word, a reference return keeps its
// intermediate point out of the coordinates, a tool change and a subprogram
// end put the tool at fixed places, a coordinate setting becomes an
// incremental move, and an absolute block gets its missing axes written in.
#include "interp/Ncgeometry.h"
#include "util/Errors.h"
#include "util/Utility.h"

namespace mirelto {

namespace {

constexpr std::string_view kDwellCode = "G04";
constexpr std::string_view kShortDwellCode = "G4";
constexpr int kDwellValue = 4;
constexpr double kDwellFactor = 1000.0;  // seconds written with X, milliseconds with P
constexpr std::string_view kReferenceReturnCode = "G28";
constexpr std::string_view kSubprogramEndCode = "M99";
constexpr std::string_view kSubprogramEndMove = "\nG90G00X0Y0Z500.";
constexpr std::string_view kCoordinateSettingCode = "G92";
constexpr std::string_view kCoordinateSettingMove = "\nG91G00X0Y0Z0.";
constexpr std::string_view kAbsoluteModeCode = "G90";
constexpr int kFillDecimals = 5;
constexpr int kToolChangeDecimals = 3;
constexpr int kIncrementalMode = 91;
constexpr int kSyntaxErrorState = -1;

bool Contains(std::string_view w, std::string_view t) { return w.find(t) != std::string_view::npos; }

// States that give a line the same code text: open (2), closed (0, 1), error.
int SplitClass(int state) { return state == 2 ? 2 : (state == 0 || state == 1) ? 0 : -1; }

}  // namespace

int kNcGeometry::ReadBlock(std::string_view line) {
    const int n = Blocks;
    ++generation_;

    // Step 1: store the line.
    BlockTexts.Add(line);
    line = BlockTexts.Last();

    // Step 2: the working text starts as the code text, with the state of the
    // block before standing in for the block's own, not yet known.
    const int stateBefore = CommentStates.Get(n);
    CodeTextInto(codeBefore_, line, stateBefore);
    std::string& w = work_;
    w.assign(codeBefore_);

    // Steps 3 to 8: rewrite the working text.
    RewriteDwell(w);
    RewriteReferenceReturn(w);
    RewriteToolChange(w);
    RewriteSubprogramEnd(w);
    RewriteCoordinateSetting(w);
    FillAbsolute(w, n);

    // Step 9: every word group records the block.
    const BlockText block(w);
    kNcXYZIJK::Scan(block);
    kNcTool::Scan(block);
    kNcNumber::Scan(block);
    kNcFeed::Scan(block);
    kNcGCode::Scan(w);

    // Step 10: the absolute position.
    RecordAbsolutePosition(w, n);

    // Step 11: a comment syntax error in the block before ends the program.
    if (GetCommentState(n - 1) == kSyntaxErrorState) throw CommentSyntaxError();

    // Steps 12 and 13: the block's own comment state, then its code text.
    const int state = ComputeStateOf(line, n);
    CommentStates.Add(state);
    if (SplitClass(state) == SplitClass(stateBefore))
        CodeTexts.Add(codeBefore_);
    else
        CodeTexts.Add(CodeTextOf(line, state));  // the block opens or closes a comment

    // Step 14: block n is now the latest block.
    ++Blocks;

    // Step 15: the tool called up and the tool in the spindle.
    RecordTools(n);

    // Step 16.
    return Blocks;
}

// Step 3: G04 X<seconds> becomes G04 P<milliseconds>; the whole working text
// is replaced, so no other word of the block is recorded.
void kNcGeometry::RewriteDwell(std::string& w) const {
    if (!Contains(w, kDwellCode) && !Contains(w, kShortDwellCode)) return;
    if (kNcGCode::NonModalCodeOf(w) != kDwellValue || !Contains(w, "X")) return;
    double milliseconds = NumberAfter(w, "X") * kDwellFactor;
    int p = TruncToInt(milliseconds);
    w = kDwellCode;
    w += 'P';
    AppendFormatInt(w, p, 1);
}

// Step 4: the intermediate point of a reference return is no position.
void kNcGeometry::RewriteReferenceReturn(std::string& w) const {
    if (Contains(w, kReferenceReturnCode)) w = kReferenceReturnCode;
}

// Step 5: a tool change moves to the tool-change position; an axis that the
// block writes itself keeps its own value, being read at its first word.
void kNcGeometry::RewriteToolChange(std::string& w) const {
    if (!FirstMCodeIs(w, ToolChangeCode)) return;
    w += 'X';
    AppendFormatReal(w, ToolChangePosition.X, kToolChangeDecimals);
    w += 'Y';
    AppendFormatReal(w, ToolChangePosition.Y, kToolChangeDecimals);
    w += 'Z';
    AppendFormatReal(w, ToolChangePosition.Z, kToolChangeDecimals);
}

// Step 6: a subprogram end returns to the start position.
void kNcGeometry::RewriteSubprogramEnd(std::string& w) const {
    if (Contains(w, kSubprogramEndCode)) w += kSubprogramEndMove;
}

// Step 7: a coordinate setting becomes an incremental move of nothing.
void kNcGeometry::RewriteCoordinateSetting(std::string& w) const {
    if (Contains(w, kCoordinateSettingCode)) w += kCoordinateSettingMove;
}

// Step 8: an absolute block gets every axis it leaves out written in, at the
// absolute position of the block before.
void kNcGeometry::FillAbsolute(std::string& w, int n) const {
    if (!Contains(w, kAbsoluteModeCode)) return;
    const double px = GetAbsoluteX(n - 1), py = GetAbsoluteY(n - 1), pz = GetAbsoluteZ(n - 1);
    if (!Contains(w, "X")) {
        w += 'X';
        AppendFormatReal(w, px, kFillDecimals);
    }
    if (!Contains(w, "Y")) {
        w += 'Y';
        AppendFormatReal(w, py, kFillDecimals);
    }
    if (!Contains(w, "Z")) {
        w += 'Z';
        AppendFormatReal(w, pz, kFillDecimals);
    }
}

// Step 10: under G91 the written coordinates are added; the block that
// leaves G91 keeps the previous position; otherwise the coordinate words in
// force are the position.
void kNcGeometry::RecordAbsolutePosition(const std::string& w, int n) {
    const int mode = TruncToInt(DistanceGroup.Get(n));
    const bool leavesIncremental = TruncToInt(DistanceGroup.Get(n - 1)) == kIncrementalMode;
    auto position = [&](double before, double word, std::string_view letter) {
        if (mode == kIncrementalMode) return before + (Contains(w, letter) ? word : 0.0);
        if (leavesIncremental) return before;
        return word;
    };
    AbsoluteX.Add(position(GetAbsoluteX(n - 1), GetX(n), "X"));
    AbsoluteY.Add(position(GetAbsoluteY(n - 1), GetY(n), "Y"));
    AbsoluteZ.Add(position(GetAbsoluteZ(n - 1), GetZ(n), "Z"));
}

// Step 15: T calls up the next tool, M6 puts the called tool into the
// spindle, T with M6 puts the block's own T there at once.
void kNcGeometry::RecordTools(int n) {
    const int prevNext = NextTools.Get(n - 1);
    const int prevActive = ActiveTools.Get(n - 1);
    const bool calls = HasProgrammedTool(0);
    const bool changes = IsToolChangeBlock(kToolChangeCodeMark);
    int next = prevNext, active = prevActive;
    if (calls && changes) {
        next = active = GetToolAtChange(kToolChangeCodeMark);
    } else if (calls) {
        next = GetProgrammedTool(0);
    } else if (changes) {
        active = prevNext;
    }
    NextTools.Add(next);
    ActiveTools.Add(active);
}

}  // namespace mirelto
