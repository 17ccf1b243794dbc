// The interpreter's state: construction, Reset and the per-block readers.
#include "interp/BlockInterpreter.h"

#include "util/Numbers.h"

namespace mirelto {

namespace {

// Recorded as the text of block 0 without being interpreted; the values that go with it are set
// one by one in SetInitialState.
constexpr std::string_view kSeedLine = "G90G00G17";

// Empties a history, keeping its storage; the G-code groups record their
// seed again at once.
template <class List>
void StartOver(List& list) {
    list.Clear();
}
// Overload resolution prefers this plain function to the template for the groups, which would
// otherwise be left without their seed entry.
void StartOver(ModalGroups& groups) { groups.Restart(); }

}  // namespace

BlockInterpreter::BlockInterpreter(int toolChangeCode, std::string begin1, std::string end1, std::string begin2,
                         std::string end2, std::string begin3, std::string end3)
    : commentBegin_{std::move(begin1), std::move(begin2), std::move(begin3)},
      commentEnd_{std::move(end1), std::move(end2), std::move(end3)},
      toolChangeCode_(toolChangeCode) {
    SetInitialState();
}

void BlockInterpreter::SetInitialState() {
    coordinates_.SetValues(0, 0, 500, 0, 0, 0);
    tools_.SetValues(0, 0, 0, 2);
    sequenceNumber_.SetValues(0, 4);
    AbsoluteX.Add(0.0);
    AbsoluteY.Add(0.0);
    AbsoluteZ.Add(500.0);
    ActiveTools.Add(0);
    NextTools.Add(0);
    BlockTexts.Add(kSeedLine);
    CommentStates.Add(CommentState::NoComment);
    ToolWordsOfBlocks.Add({NoValue, NoValue});  // "G90G00G17" has neither
    CodeTexts.Add({});
    toolChangePosition_ = {0.0, 0.0, 500.0};
    ++Blocks;
}

void BlockInterpreter::Reset() {
    // Start over in place: every history is emptied (keeping its storage for
    // the blocks to come) and the seed block recorded as at construction.
    ForEachHistory([](auto& history, auto) { StartOver(history); });
    // Must be zero before the seed is recorded, which counts it up to 1.
    Blocks = 0;
    ++generation_;
    room_ = {};  // the seed takes room of its own
    // The comment marks and the tool change code go back to fixed defaults, not to the values
    // given at construction.
    commentBegin_ = {"(", "", ""};
    commentEnd_ = {")", "", ""};
    toolChangeCode_ = kStandardToolChangeCode;
    SetInitialState();
}

void BlockInterpreter::ForgetOldBlocks(int keep) {
    if (keep < 3) keep = 3;
    if (Blocks <= keep) return;
    ForEachHistory([keep](auto& history, auto) { history.KeepLast(keep); });
    Blocks = keep;
    ++generation_;
    room_ = {};  // the histories were copied into storage of their size
}

std::string_view BlockInterpreter::GetBlockText(int block) const { return BlockTexts.At(block); }

double BlockInterpreter::GetX(int block) const { return coordinates_.X.Get(Latest(block)); }
double BlockInterpreter::GetY(int block) const { return coordinates_.Y.Get(Latest(block)); }
double BlockInterpreter::GetZ(int block) const { return coordinates_.Z.Get(Latest(block)); }
double BlockInterpreter::GetAbsoluteX(int block) const { return AbsoluteX.Get(Latest(block)); }
double BlockInterpreter::GetAbsoluteY(int block) const { return AbsoluteY.Get(Latest(block)); }
double BlockInterpreter::GetAbsoluteZ(int block) const { return AbsoluteZ.Get(Latest(block)); }
int BlockInterpreter::GetT(int block) const { return TruncToInt(tools_.T.Get(Latest(block))); }
int BlockInterpreter::GetActiveTool(int block) const { return ActiveTools.Get(Latest(block)); }
CommentState BlockInterpreter::GetCommentState(int block) const { return CommentStates.Get(Latest(block)); }

// Returns a string of its own, so the caller can hold it while further blocks are taken.
std::string BlockInterpreter::GetDistanceModeText(int block) const {
    return std::string(groups_[Group::Distance].GetText(block));
}
std::string BlockInterpreter::GetMotionModeText(int block) const {
    return std::string(groups_[Group::Motion].GetText(block));
}
int BlockInterpreter::GetCycleCode(int block) const { return TruncToInt(groups_[Group::Cycle].Get(block)); }
int BlockInterpreter::GetReturnLevelCode(int block) const { return TruncToInt(groups_[Group::ReturnLevel].Get(block)); }
int BlockInterpreter::GetStandardWorkOffsetCode(int block) const {
    // The fraction is dropped: 54.1 would come out as 54.
    return TruncToInt(groups_[Group::WorkOffset].Get(block));
}

// A view into the history, not a copy; it must not be used after Reset or ForgetOldBlocks.
std::string_view BlockInterpreter::StoredCodeText(int block) const { return CodeTexts.At(Latest(block)); }

}  // namespace mirelto
