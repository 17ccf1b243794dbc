// ReadBlock: one line of an NC program taken as the next block.
//
// The word groups do not read the line itself but a working text made from
// its code text.  Before they scan it, a few codes are rewritten there: a
// dwell keeps its time out of the X word, a reference return keeps its
// intermediate point out of the coordinates, a tool change and a subprogram
// end put the tool at fixed places, a coordinate setting becomes an
// incremental move, and an absolute block gets its missing axes written in.
#include <algorithm>
#include <functional>

#include "interp/BlockInterpreter.h"
#include "util/Errors.h"
#include "util/Numbers.h"
#include "util/Text.h"

namespace mirelto {

namespace {

constexpr std::string_view kDwellCode = Code(CodeRole::Dwell).text;
constexpr std::string_view kDwellAddress = Code(CodeRole::Dwell).address;
constexpr int kDwellValue = CodeValue(CodeRole::Dwell);
constexpr double kDwellFactor = 1000.0;  // seconds written with X, milliseconds with P
constexpr std::string_view kReferenceReturnCode = Code(CodeRole::ReferenceReturn).text;
constexpr std::string_view kSubprogramEndCode = Code(CodeRole::SubprogramEnd).text;
constexpr std::string_view kSubprogramEndMove = "\nG90G00X0Y0Z500.";
constexpr std::string_view kCoordinateSettingCode = Code(CodeRole::CoordinateSetting).text;
constexpr std::string_view kCoordinateSettingMove = "\nG91G00X0Y0Z0.";
constexpr std::string_view kAbsoluteModeCode = Code(CodeRole::Absolute).text;
constexpr int kFillDecimals = 5;
constexpr int kToolChangeDecimals = 3;
constexpr int kIncrementalMode = CodeValue(CodeRole::Incremental);

// What making room and recording mean for each kind of history: a list of
// values, a list of texts, a word group with its decoded entries.
template <class T>
void MakeRunRoom(History<T>& list, size_t blocks, size_t /*bytes*/) {
    list.ReserveRoom(blocks);
}
template <class Texts>
void MakeRunRoom(Texts& texts, size_t blocks, size_t bytes) {
    texts.ReserveRoom(blocks, bytes);
}

template <class T>
void MakeRoomFor(History<T>& list, const T&) {
    list.ReserveOne();
}
void MakeRoomFor(TextList& list, std::string_view text) { list.ReserveFor(text); }
template <class Group, class Entries>
void MakeRoomFor(Group& group, const Entries& entries) {
    group.Reserve(entries);
}

template <class T>
void Record(History<T>& list, const T& value) noexcept {
    list.Add(value);
}
void Record(TextList& list, std::string_view text) noexcept { list.Add(text); }
template <class Group, class Entries>
void Record(Group& group, const Entries& entries) noexcept {
    group.Commit(entries);
}

// Whether a line gets the same code text under either state: the states
// that end outside a comment split a line alike.
bool SplitAlike(CommentState a, CommentState b) {
    return a == b || (EndsOutsideComment(a) && EndsOutsideComment(b));
}

}  // namespace

int BlockInterpreter::ReadBlock(std::string_view line) {
    const int n = Blocks;

    // Step 1: a comment syntax error in the block before ends the program.
    if (GetCommentState(n - 1) == CommentState::SyntaxError) throw CommentSyntaxError();

    // Steps 2 to 12 work the block out and raise its failures; nothing is
    // recorded until all of them have passed.
    DecodedBlock& d = decoded_;
    if (CodeTexts.Aliases(line)) {  // recording the code text could move it
        d.lineCopy.assign(line);
        line = d.lineCopy;
    }
    Decode(line, n, d);

    // Step 13: room for the block in every history, then the block recorded
    // in one step that cannot fail.
    Reserve(d);
    Commit(d);
    return Blocks;
}

void BlockInterpreter::Decode(std::string_view line, int newBlock, DecodedBlock& d) const {
    d.line = line;

    // Step 2: the working text starts as the code text, with the state of the
    // block before standing in for the block's own, not yet known.
    const CommentState stateBefore = CommentStates.Get(newBlock);
    // Most lines hold no comment at all: their code text is the line.
    const CommentState scanStateBefore = newBlock < 1 ? CommentState::NoComment : CommentStates.Get(newBlock - 1);
    const bool plain =
        EndsOutsideComment(stateBefore) && EndsOutsideComment(scanStateBefore) && IsPlainCode(line);
    if (plain)
        d.codeBefore.assign(line);
    else
        CodeTextInto(d.codeBefore, line, stateBefore);
    std::string& w = d.work;
    w.assign(d.codeBefore);

    // Steps 3 to 8: rewrite the working text.
    RewriteCodes found(w);
    RewriteDwell(w, found);
    RewriteReferenceReturn(w, found);
    RewriteToolChange(w);
    RewriteSubprogramEnd(w, found);
    RewriteCoordinateSetting(w, found);
    FillAbsolute(w, found, newBlock);

    // Step 9: every word group's entry, each word exactly one.
    const BlockWords block(w);
    d.coordinates = coordinates_.Decode(block);
    d.tools = tools_.Decode(block);
    d.sequenceNumber = sequenceNumber_.Decode(block);
    d.feed = feed_.Decode(block);
    groups_.Decode(block, d.groups);

    // Step 10: the absolute position.
    DecodePosition(d, newBlock);

    // Step 11: the block's own comment state, then its code text.
    d.state = plain ? CommentState::NoComment : ComputeStateOf(line, newBlock);
    d.sameCodeText = SplitAlike(d.state, stateBefore);
    if (!d.sameCodeText) CodeTextInto(d.codeText, line, d.state);  // the block opens or closes a comment

    // Step 12: the tool called up and the tool in the spindle.
    d.toolWords = ToolWordsOf(block, d.sameCodeText && !found.replaced, d.CodeText());
    DecodeTools(d, newBlock);
}

void BlockInterpreter::Reserve(const DecodedBlock& d) {
    const size_t bytes = std::max(d.line.size(), d.work.size()) + Room::kSlack;
    if (bytes > Room::kShortText) {
        room_ = {};
        ReserveEach(d);
        return;
    }
    if (room_.blocks == 0 || room_.bytes < bytes) ReserveRun();
    --room_.blocks;
    room_.bytes -= bytes;
}

void BlockInterpreter::ReserveRun() {
    constexpr size_t kBytes = Room::kBlocks * Room::kShortText;
    ForEachHistory([](auto& history, auto) { MakeRunRoom(history, Room::kBlocks, kBytes); });
    room_ = {Room::kBlocks, kBytes};
}

void BlockInterpreter::ReserveEach(const DecodedBlock& d) {
    ForEachHistory([&d](auto& history, auto part) { MakeRoomFor(history, std::invoke(part, d)); });
}

void BlockInterpreter::Commit(const DecodedBlock& d) noexcept {
    ForEachHistory([&d](auto& history, auto part) { Record(history, std::invoke(part, d)); });
    ++Blocks;
    ++generation_;
}

// The codes are compared as text, as written: "G4" is also the start of G40
// and G49, "G90" of G90.5.
static_assert(kDwellCode == "G04" && kDwellAddress == "G04P" && kReferenceReturnCode == "G28" &&
              kCoordinateSettingCode == "G92" && kAbsoluteModeCode == "G90" && kSubprogramEndCode == "M99" &&
              kSubprogramEndMove.find(kAbsoluteModeCode) != std::string_view::npos);

BlockInterpreter::RewriteCodes::RewriteCodes(std::string_view work) {
    // The two characters behind a code letter; a NUL never matches a digit.
    auto next = [work](size_t at, size_t k) { return at + k < work.size() ? work[at + k] : '\0'; };
    for (size_t at = work.find('G'); at != std::string_view::npos; at = work.find('G', at + 1)) {
        const char a = next(at, 1), b = next(at, 2);
        dwell = dwell || a == '4' || (a == '0' && b == '4');
        referenceReturn = referenceReturn || (a == '2' && b == '8');
        coordinateSetting = coordinateSetting || (a == '9' && b == '2');
        absolute = absolute || (a == '9' && b == '0');
    }
    for (size_t at = work.find('M'); at != std::string_view::npos && !subprogramEnd; at = work.find('M', at + 1))
        subprogramEnd = next(at, 1) == '9' && next(at, 2) == '9';
}

// Step 3: G04 X<seconds> becomes G04 P<milliseconds>; the whole working text
// is replaced, so no other word of the block is recorded.
void BlockInterpreter::RewriteDwell(std::string& work, RewriteCodes& found) const {
    if (!found.dwell) return;
    if (ModalGroups::NonModalCodeOf(work) != kDwellValue || !Contains(work, "X")) return;
    double milliseconds = NumberAfter(work, "X") * kDwellFactor;
    int p = TruncToInt(milliseconds);
    work = kDwellAddress;
    AppendFormatInt(work, p, 1);
    found = RewriteCodes(work);
    found.replaced = true;
}

// Step 4: the intermediate point of a reference return is no position.
void BlockInterpreter::RewriteReferenceReturn(std::string& work, RewriteCodes& found) const {
    if (!found.referenceReturn) return;
    work = kReferenceReturnCode;
    found = RewriteCodes(work);
    found.replaced = true;
}

// Step 5: a tool change moves to the tool-change position; an axis that the
// block writes itself keeps its own value, being read at its first word.
void BlockInterpreter::RewriteToolChange(std::string& work) const {
    if (!FirstMCodeIs(work, toolChangeCode_)) return;
    work += 'X';
    AppendFormatReal(work, toolChangePosition_.X, kToolChangeDecimals);
    work += 'Y';
    AppendFormatReal(work, toolChangePosition_.Y, kToolChangeDecimals);
    work += 'Z';
    AppendFormatReal(work, toolChangePosition_.Z, kToolChangeDecimals);
}

// Step 6: a subprogram end returns to the start position.
void BlockInterpreter::RewriteSubprogramEnd(std::string& work, RewriteCodes& found) const {
    if (!found.subprogramEnd) return;
    work += kSubprogramEndMove;
    found.absolute = true;  // the move is absolute
}

// Step 7: a coordinate setting becomes an incremental move of nothing.
void BlockInterpreter::RewriteCoordinateSetting(std::string& work, const RewriteCodes& found) const {
    if (found.coordinateSetting) work += kCoordinateSettingMove;
}

// Step 8: an absolute block gets every axis it leaves out written in, at the
// absolute position of the block before.
void BlockInterpreter::FillAbsolute(std::string& work, const RewriteCodes& found, int newBlock) const {
    if (!found.absolute) return;
    const double px = GetAbsoluteX(newBlock - 1), py = GetAbsoluteY(newBlock - 1), pz = GetAbsoluteZ(newBlock - 1);
    if (!Contains(work, "X")) {
        work += 'X';
        AppendFormatReal(work, px, kFillDecimals);
    }
    if (!Contains(work, "Y")) {
        work += 'Y';
        AppendFormatReal(work, py, kFillDecimals);
    }
    if (!Contains(work, "Z")) {
        work += 'Z';
        AppendFormatReal(work, pz, kFillDecimals);
    }
}

// Step 10: under G91 the written coordinates are added; the block that
// leaves G91 keeps the previous position; otherwise the coordinate words in
// force are the position.
void BlockInterpreter::DecodePosition(DecodedBlock& d, int newBlock) const {
    const std::string_view work = d.work;
    const int mode = TruncToInt(groups_.DecodedValue(d.groups, Group::Distance));
    const bool leavesIncremental = TruncToInt(groups_[Group::Distance].Get(newBlock - 1)) == kIncrementalMode;
    auto position = [&](double before, const WordEntry& word, std::string_view letter) {
        if (mode == kIncrementalMode) return before + (Contains(work, letter) ? word.value : 0.0);
        if (leavesIncremental) return before;
        return word.value;
    };
    d.absoluteX = position(GetAbsoluteX(newBlock - 1), d.coordinates[0], "X");
    d.absoluteY = position(GetAbsoluteY(newBlock - 1), d.coordinates[1], "Y");
    d.absoluteZ = position(GetAbsoluteZ(newBlock - 1), d.coordinates[2], "Z");
}

// Step 12: T calls up the next tool, M6 puts the called tool into the
// spindle, T with M6 puts the block's own T there at once.
void BlockInterpreter::DecodeTools(DecodedBlock& d, int newBlock) const {
    const int prevNext = NextTools.Get(newBlock - 1);
    const int prevActive = ActiveTools.Get(newBlock - 1);
    const bool calls = TruncToInt(d.toolWords.t) > 0;
    const bool changes = TruncToInt(d.toolWords.m) == toolChangeCode_;
    int next = prevNext, active = prevActive;
    if (calls && changes) {
        next = active = TruncToInt(d.tools[0].value);  // the block's T word in force
    } else if (calls) {
        next = TruncToInt(d.toolWords.t);
    } else if (changes) {
        active = prevNext;
    }
    d.nextTool = next;
    d.activeTool = active;
}

}  // namespace mirelto
