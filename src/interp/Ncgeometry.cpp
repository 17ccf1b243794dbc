// The interpreter's state: construction, Reset and the per-block readers.
#include "interp/Ncgeometry.h"

#include "util/Utility.h"

namespace mirelto {

namespace {
// Stored only as the seed block's text: its code text is recorded empty and its positions and
// tools are set directly, not read from this line.
constexpr std::string_view kSeedLine = "G90G00G17";
}  // namespace

kNcGeometry::kNcGeometry(int toolChangeCode, std::string begin1, std::string end1, std::string begin2,
                         std::string end2, std::string begin3, std::string end3)
    : CommentBegin{std::move(begin1), std::move(begin2), std::move(begin3)},
      CommentEnd{std::move(end1), std::move(end2), std::move(end3)},
      ToolChangeCode(toolChangeCode) {
    SetInitialState();
}

// Records block 0, the predecessor that ReadBlock needs for its first line. The histories must be
// empty and Blocks zero, so that list index and block number agree; afterwards Blocks is 1.
void kNcGeometry::SetInitialState() {
    kNcXYZIJK::SetValues(0, 0, 500, 0, 0, 0);
    kNcTool::SetValues(0, 0, 0, 2);
    kNcNumber::SetValues(0, 4);
    AbsoluteX.Add(0.0);
    AbsoluteY.Add(0.0);
    // The Z word above, this position and the tool change position all start at 500, the height to
    // which ReadBlock's M99 move also returns; keep them equal.
    AbsoluteZ.Add(500.0);
    ActiveTools.Add(0);
    NextTools.Add(0);
    BlockTexts.Add(kSeedLine);
    // State 0 is outside a comment, so the first line read starts as code.
    CommentStates.Add(0);
    CodeTexts.Add({});
    ToolChangePosition = {0.0, 0.0, 500.0};
    ++Blocks;
}

void kNcGeometry::Reset() {
    // Start over in place: every history is emptied (keeping its storage for
    // the blocks to come) and the seed block recorded as at construction.
    kNcXYZIJK::ClearRecords();
    kNcGCode::RestartRecords();
    kNcTool::ClearRecords();
    kNcNumber::ClearRecords();
    kNcFeed::ClearRecords();
    BlockTexts.Clear();
    AbsoluteX.Clear();
    AbsoluteY.Clear();
    AbsoluteZ.Clear();
    NextTools.Clear();
    ActiveTools.Clear();
    CommentStates.Clear();
    CodeTexts.Clear();
    Blocks = 0;
    // After a reset Blocks is 1 again, so the count alone can't show that the recorded blocks have
    // changed.
    ++generation_;
    // These are fixed defaults, not the constructor's arguments: other comment marks or another
    // tool change code must be set again after a reset.
    CommentBegin = {"(", "", ""};
    CommentEnd = {")", "", ""};
    ToolChangeCode = kStandardToolChangeCode;
    SetInitialState();
}

// The kept blocks are renumbered from 0, so block numbers held by a caller no longer fit. With
// Blocks at 10 and keep at 1, keep rises to 3 and blocks 7, 8 and 9 become 0, 1 and 2.
void kNcGeometry::ForgetOldBlocks(int keep) {
    if (keep < 3) keep = 3;
    if (Blocks <= keep) return;
    // Every per-block history has to be cut to the same length here; one left out would answer for
    // the wrong block.
    for (kNcWord* word : {&X, &Y, &Z, &I, &J, &K, &T, &H, &D, &S, &N, &F, &NonModalGroup, &MotionGroup, &PlaneGroup,
                          &DistanceGroup, &CutterCompGroup, &LengthCompGroup, &CycleGroup, &ReturnLevelGroup,
                          &MacroCallGroup, &WorkOffsetGroup, &ExtendedWorkOffsetGroup})
        word->KeepLast(keep);
    for (kDoubleList* list : {&AbsoluteX, &AbsoluteY, &AbsoluteZ}) list->KeepLast(keep);
    for (kIntList* list : {&NextTools, &ActiveTools, &CommentStates}) list->KeepLast(keep);
    BlockTexts.KeepLast(keep);
    CodeTexts.KeepLast(keep);
    Blocks = keep;
    ++generation_;
}

// The index is used as given, without the Latest mapping of the readers below.
std::string_view kNcGeometry::GetBlockText(int i) const { return BlockTexts.At(i); }

double kNcGeometry::GetX(int i) const { return X.Get(Latest(i)); }
double kNcGeometry::GetY(int i) const { return Y.Get(Latest(i)); }
double kNcGeometry::GetZ(int i) const { return Z.Get(Latest(i)); }
double kNcGeometry::GetAbsoluteX(int i) const { return AbsoluteX.Get(Latest(i)); }
double kNcGeometry::GetAbsoluteY(int i) const { return AbsoluteY.Get(Latest(i)); }
double kNcGeometry::GetAbsoluteZ(int i) const { return AbsoluteZ.Get(Latest(i)); }
int kNcGeometry::GetT(int i) const { return TruncToInt(T.Get(Latest(i))); }
int kNcGeometry::GetActiveTool(int i) const { return ActiveTools.Get(Latest(i)); }
int kNcGeometry::GetCommentState(int i) const { return CommentStates.Get(Latest(i)); }

// These four pass the index straight to the group, also without Latest.
std::string kNcGeometry::GetDistanceModeText(int i) const { return std::string(DistanceGroup.GetText(i)); }
std::string kNcGeometry::GetMotionModeText(int i) const { return std::string(MotionGroup.GetText(i)); }
int kNcGeometry::GetCycleCode(int i) const { return TruncToInt(CycleGroup.Get(i)); }
int kNcGeometry::GetReturnLevelCode(int i) const { return TruncToInt(ReturnLevelGroup.Get(i)); }

// The view refers to the stored history, so don't hold it across ReadBlock, Reset or
// ForgetOldBlocks.
std::string_view kNcGeometry::StoredCodeText(int i) const { return CodeTexts.At(Latest(i)); }

}  // namespace mirelto
