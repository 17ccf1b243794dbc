// The interpreter's state: construction, Reset and the per-block readers.
#include "interp/BlockInterpreter.h"

#include "util/Numbers.h"

namespace mirelto {

namespace {
constexpr std::string_view kSeedLine = "G90G00G17";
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
    CodeTexts.Add({});
    toolChangePosition_ = {0.0, 0.0, 500.0};
    ++Blocks;
}

void BlockInterpreter::Reset() {
    // Start over in place: every history is emptied (keeping its storage for
    // the blocks to come) and the seed block recorded as at construction.
    coordinates_.Clear();
    groups_.Restart();
    tools_.Clear();
    sequenceNumber_.Clear();
    feed_.Clear();
    BlockTexts.Clear();
    AbsoluteX.Clear();
    AbsoluteY.Clear();
    AbsoluteZ.Clear();
    NextTools.Clear();
    ActiveTools.Clear();
    CommentStates.Clear();
    CodeTexts.Clear();
    Blocks = 0;
    ++generation_;
    commentBegin_ = {"(", "", ""};
    commentEnd_ = {")", "", ""};
    toolChangeCode_ = kStandardToolChangeCode;
    SetInitialState();
}

void BlockInterpreter::ForgetOldBlocks(int keep) {
    if (keep < 3) keep = 3;
    if (Blocks <= keep) return;
    coordinates_.KeepLast(keep);
    tools_.KeepLast(keep);
    sequenceNumber_.KeepLast(keep);
    feed_.KeepLast(keep);
    groups_.KeepLast(keep);
    for (History<double>* list : {&AbsoluteX, &AbsoluteY, &AbsoluteZ}) list->KeepLast(keep);
    for (History<int>* list : {&NextTools, &ActiveTools}) list->KeepLast(keep);
    CommentStates.KeepLast(keep);
    BlockTexts.KeepLast(keep);
    CodeTexts.KeepLast(keep);
    Blocks = keep;
    ++generation_;
}

std::string_view BlockInterpreter::GetBlockText(int i) const { return BlockTexts.At(i); }

double BlockInterpreter::GetX(int i) const { return coordinates_.X.Get(Latest(i)); }
double BlockInterpreter::GetY(int i) const { return coordinates_.Y.Get(Latest(i)); }
double BlockInterpreter::GetZ(int i) const { return coordinates_.Z.Get(Latest(i)); }
double BlockInterpreter::GetAbsoluteX(int i) const { return AbsoluteX.Get(Latest(i)); }
double BlockInterpreter::GetAbsoluteY(int i) const { return AbsoluteY.Get(Latest(i)); }
double BlockInterpreter::GetAbsoluteZ(int i) const { return AbsoluteZ.Get(Latest(i)); }
int BlockInterpreter::GetT(int i) const { return TruncToInt(tools_.T.Get(Latest(i))); }
int BlockInterpreter::GetActiveTool(int i) const { return ActiveTools.Get(Latest(i)); }
CommentState BlockInterpreter::GetCommentState(int i) const { return CommentStates.Get(Latest(i)); }

std::string BlockInterpreter::GetDistanceModeText(int i) const {
    return std::string(groups_[Group::Distance].GetText(i));
}
std::string BlockInterpreter::GetMotionModeText(int i) const { return std::string(groups_[Group::Motion].GetText(i)); }
int BlockInterpreter::GetCycleCode(int i) const { return TruncToInt(groups_[Group::Cycle].Get(i)); }
int BlockInterpreter::GetReturnLevelCode(int i) const { return TruncToInt(groups_[Group::ReturnLevel].Get(i)); }
int BlockInterpreter::GetStandardWorkOffsetCode(int i) const {
    return TruncToInt(groups_[Group::WorkOffset].Get(i));
}

std::string_view BlockInterpreter::StoredCodeText(int i) const { return CodeTexts.At(Latest(i)); }

}  // namespace mirelto
