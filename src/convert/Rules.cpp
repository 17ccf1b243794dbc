#include "convert/Rules.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "nc/Codes.h"
#include "nc/WordScan.h"
#include "util/Numbers.h"
#include "util/Text.h"

namespace mirelto {

namespace {

// Blocks with no OSP counterpart.
constexpr CodeRole kCommentedOutCodes[] = {CodeRole::HighSpeedMachining, CodeRole::LookAhead};
// The words that ask a canned cycle for no hole in its defining block.
constexpr std::string_view kNoRepeatWords[] = {"L0", "K0"};
// The words a reference-return block left out of the output still has to
// give the control: spindle, tool, feed and offset numbers.
constexpr std::string_view kCarriedLetters = "MSTFHD";
// Axes besides Z: a G53 block that gives one is no retract to Z home.
constexpr std::string_view kOtherAxisLetters = "XYABCUVW";
constexpr char kBlockDelete = '/';
constexpr std::string_view kIdeographicBlank = "\xE3\x80\x80";
// Two heights closer than this, in the program's units, are one.
constexpr double kSameLevel = 1e-6;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text behind the blanks (as RemoveBlanks counts them) at its start.
std::string_view AfterBlanks(std::string_view text) {
    for (;;) {
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        else if (text.substr(0, kIdeographicBlank.size()) == kIdeographicBlank)
            text.remove_prefix(kIdeographicBlank.size());
        else
            return text;
    }
}

// The block-delete mark a text begins with, blanks aside.
std::string_view LeadingMark(std::string_view text) {
    text = AfterBlanks(text);
    if (text.empty() || text.front() != kBlockDelete) return {};
    return text.substr(0, text.size() > 1 && IsDigit(text[1]) ? 2 : 1);
}

// A code's text.
std::string_view Text(CodeRole role) { return Code(role).text; }

// A code and its number, such as G15H1 or G54.1P3.
std::string Word(std::string_view address, int n) {
    std::string word(address);
    AppendFormatInt(word, n, 1);
    return word;
}

std::string Enclosed(std::string_view open, const std::string& text, std::string_view close) {
    std::string out(open);
    out += text;
    out += close;
    return out;
}

// One block on its way through rules 2 to 10.
struct Block {
    const BlockInterpreter& nc;
    int c;  // the current block
    std::string& code;
    std::string& comment;
    RuleState& state;
    LineSink& out;
    RuleObserver* observer;
    std::string_view mark;  // the block-delete mark of the block; empty when none

    // A line the rules make for the block; it is skipped with the block.
    void Add(std::string_view line) const {
        if (mark.empty()) {
            out.AddLine(line);
            return;
        }
        std::string marked(mark);
        marked += line;
        out.AddLine(marked);
    }

    void Note(RuleAction action) const {
        if (observer) observer->Applied(action);
    }
};

// Rule 2.
void CloseComment(Block& b) {
    if (!b.comment.empty() && !Contains(b.comment, ")")) b.comment += ')';
    if (!b.comment.empty() && !Contains(b.comment, "(")) b.comment = Enclosed("(", b.comment, "");
}

void CommentOut(Block& b) {
    b.code = Enclosed("( ", b.code, " )");
    b.Note(RuleAction::ToolBlockCommentedOut);
}

// Rule 3.
void AnnounceTool(Block& b) {
    const int atChange = b.nc.GetToolAtChange(CodeValue(CodeRole::ToolChange));
    const int programmed = b.nc.GetProgrammedTool(b.c);
    int& last = b.state.LastTool;
    if (atChange != 0 && programmed != 0) {
        if (last != 0 && last == programmed)
            CommentOut(b);
        else
            last = b.nc.GetActiveTool(b.c);
    } else if (atChange == 0 && programmed != 0) {
        if (last != 0 && last == programmed) CommentOut(b);
    } else if (atChange != 0 && programmed == 0) {
        if (last != 0 && last == atChange)
            CommentOut(b);
        else
            last = b.nc.GetActiveTool(b.c);
        b.code += "(T";
        AppendFormatInt(b.code, last, 2);
        b.code += ')';
        b.Note(RuleAction::ToolCommentAdded);
    }
}

// Rule 4.  A block with both a standard offset and G54.1 P n selects the
// extended one, so both codes leave the block.
void MoveWorkOffset(Block& b) {
    int n = b.nc.GetWorkOffset(b.c);
    if (n == 0) return;
    const bool standard = b.nc.HasStandardWorkOffset(b.c);
    const bool extended = b.nc.HasExtendedWorkOffset(b.c);
    if (standard && extended) {
        b.code = ReplaceFirst(b.code, Word(Code(CodeRole::ExtendedWorkOffset).address, n), "");
        b.code = ReplaceFirst(b.code, Word("G", b.nc.GetStandardWorkOffsetCode(b.c)), "");
    } else {
        std::string selection;
        if (standard) {
            selection = Word("G", n);
            n -= CodeValue(CodeRole::WorkOffset1) - 1;
        }
        if (extended) selection = Word(Code(CodeRole::ExtendedWorkOffset).address, n);
        b.code = ReplaceFirst(b.code, selection, "");
    }
    b.Add(Word(Code(CodeRole::OspWorkOffset).address, n));
    b.Note(RuleAction::WorkOffsetMoved);
}

// Rule 5.  A value written without a point counts in thousandths.
void RewriteDwell(Block& b) {
    if (!b.nc.HasGCode(CodeValue(CodeRole::Dwell), b.c)) return;
    double& time = b.state.DwellTime;
    if (Contains(b.code, "X")) time = NumberAfter(b.code, "X");
    if (Contains(b.code, "P")) time = NumberAfter(b.code, "P");
    if (!Contains(b.code, ".")) time /= 1000;
    b.code = Code(CodeRole::OspDwell).address;
    AppendFormatReal(b.code, time, 3);
    b.Note(RuleAction::DwellRewritten);
}

// Rule 6.
void ToolLengthOffset(Block& b) {
    if (!b.nc.HasGCode(CodeValue(CodeRole::ToolLengthOffset), b.c)) return;
    b.code = ReplaceFirst(b.code, Text(CodeRole::ToolLengthOffset), Text(CodeRole::OspLengthOffset));
    b.Note(RuleAction::LengthOffsetChanged);
}

// Rule 7.
void ToolLengthCancel(Block& b) {
    if (!b.nc.HasGCode(CodeValue(CodeRole::ToolLengthCancel), b.c)) return;
    b.code = ReplaceFirst(b.code, Text(CodeRole::ToolLengthCancel), Text(CodeRole::OspLengthCancel));
    b.Note(RuleAction::LengthCancelChanged);
}

// Rule 8.
void CommentOutG5G8(Block& b) {
    for (CodeRole code : kCommentedOutCodes) {
        if (b.nc.HasGCode(CodeValue(code), b.c)) {
            b.code = Enclosed("(", b.code, ")");
            b.Note(RuleAction::BlockCommentedOut);
            return;
        }
    }
}

// The words of a left-out reference-return block that go on with it.
std::string CarriedWords(std::string_view code) {
    std::string carried;
    for (std::string_view word : CodeWords(code))
        if (kCarriedLetters.find(word.front()) != std::string_view::npos) carried += word;
    return carried;
}

// The Z raise, at rapid: the block's motion mode comes back after it.
void AddRaise(Block& b) {
    const std::string motion = b.nc.GetMotionModeText(b.c);
    if (motion != Text(CodeRole::Rapid)) {
        b.Add(std::string(Text(CodeRole::Rapid)) + std::string(Text(CodeRole::OspRaise)));
        b.Add(motion);
    } else {
        b.Add(Text(CodeRole::OspRaise));
    }
}

// A number word of the letter with exactly this value.
bool IsWord(std::string_view word, char letter, double value) {
    return word.front() == letter && word.size() > 1 && NumberAfter(word, std::string_view(&letter, 1)) == value &&
           word.find_first_of("0123456789") != std::string_view::npos;
}

// Takes a word out of a code text with one blank beside it, the one after
// it when there is one: "G53 G49 Z0." loses "G53 " and " Z0.".
void EraseWord(std::string& code, size_t at, size_t size) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (at + size < code.size() && blank(code[at + size])) ++size;
    else if (at > 0 && blank(code[at - 1])) --at, ++size;
    code.erase(at, size);
}

// The G53 and Z0 words of a retract to the machine's Z home, where they
// stand in the code text.
struct RetractWords {
    size_t firstAt, firstSize, secondAt, secondSize;  // the earlier word, the later one
};

// A retract is G53 with Z0 and no other axis, in absolute mode.
std::optional<RetractWords> MachineRetractWords(const BlockInterpreter& nc, int c, std::string_view code) {
    if (!nc.HasGCode(CodeValue(CodeRole::MachineCoordinates), c)) return std::nullopt;  // most blocks
    if (nc.GetDistanceModeText(c) != Text(CodeRole::Absolute)) return std::nullopt;
    const std::vector<std::string_view> words = CodeWords(code);
    const std::string_view* g53 = nullptr;
    const std::string_view* z0 = nullptr;
    for (const std::string_view& word : words) {
        if (kOtherAxisLetters.find(word.front()) != std::string_view::npos) return std::nullopt;
        if (word.front() == 'Z' && !IsWord(word, 'Z', 0.0)) return std::nullopt;
        if (word.front() == 'Z') z0 = &word;
        if (g53 == nullptr && IsWord(word, 'G', CodeValue(CodeRole::MachineCoordinates)) &&
            word.find('.') == std::string_view::npos)
            g53 = &word;
    }
    if (g53 == nullptr || z0 == nullptr) return std::nullopt;
    const bool g53First = g53->data() < z0->data();
    const std::string_view first = g53First ? *g53 : *z0;
    const std::string_view second = g53First ? *z0 : *g53;
    return RetractWords{static_cast<size_t>(first.data() - code.data()), first.size(),
                        static_cast<size_t>(second.data() - code.data()), second.size()};
}

// Rule 9, before rules 6 and 7 turn G49 into G53: a retract to the
// machine's Z home loses its G53 and its Z0 and is raised as a reference
// return is.  A G53 block that moves another axis, or Z elsewhere, stays:
// the OSP control has no machine-coordinate move.
void FindMachineRetract(Block& b) {
    const std::optional<RetractWords> words = MachineRetractWords(b.nc, b.c, b.code);
    if (!words) return;
    // The later word first, so that the earlier one's place holds.
    EraseWord(b.code, words->secondAt, words->secondSize);
    EraseWord(b.code, words->firstAt, words->firstSize);
    b.state.RetractPending = true;
}

// The retract's other words, when it has any, then the raise, then the
// distance mode it leaves in force and its comments.
void RaiseMachineRetract(Block& b) {
    if (!CodeWords(b.code).empty()) b.out.AddLine(b.code);  // with its own mark
    AddRaise(b);
    b.code = b.nc.GetDistanceModeText(b.c);  // unmarked, as rule 9 writes it
    b.state.RetractPending = false;
    b.state.ReturnPending = false;  // a G28 in the block is raised by the same line
    b.Note(RuleAction::MachineRetract);
}

// Rule 9.  The block's own line becomes the distance mode of the block
// before, followed by its comments.  A G91 Z0 block is not written itself:
// the Z raise stands for its move, and its other words follow the distance
// mode, marked as the block was, since they belong to it.
void ReturnToReference(Block& b) {
    if (b.state.RetractPending) {
        RaiseMachineRetract(b);
        return;
    }
    if (!b.state.ReturnPending) return;
    const std::string distance = b.nc.GetDistanceModeText(b.c);
    const bool leftOut = distance == Text(CodeRole::Incremental) && b.nc.GetZ(b.c) == 0.0;
    if (!leftOut) b.out.AddLine(b.code);  // the block's own text, with its own mark
    AddRaise(b);
    const std::string carried = leftOut ? CarriedWords(b.code) : std::string();
    b.code = b.nc.GetDistanceModeText(b.c - 1);
    if (!carried.empty()) b.code = std::string(b.mark) + b.code + carried;
    b.state.ReturnPending = false;
    b.Note(RuleAction::ReferenceReturn);
}

// The level a G98 cycle returns to: where the tool stands as the cycle
// begins.  The last Z word is that height only when it was given in
// absolute terms, and it is kept where it is (its own digits); where the
// tool's height is not known in the work frame, it is all there is.
double InitialLevel(const Block& b) {
    const double lastZ = b.nc.GetZ(b.c - 1);
    if (!b.state.ToolZ || std::fabs(*b.state.ToolZ - lastZ) <= kSameLevel) return lastZ;
    return *b.state.ToolZ;
}

// Rule 10.
void OpenCannedCycle(Block& b) {
    const int cycle = b.nc.GetCycleCode(b.c);
    if (cycle == CodeValue(CodeRole::CycleCancel)) {
        b.state.CycleOpen = false;
        return;
    }
    if (b.state.CycleOpen) return;
    b.state.CycleOpen = true;
    if (Contains(b.code, kNoRepeatWords[0]) || Contains(b.code, kNoRepeatWords[1]))
        b.code = Enclosed(std::string(Text(CodeRole::OspCycleWithoutHole)) + " ", b.code, "");
    const int level = b.nc.GetReturnLevelCode(b.c);
    if (level == CodeValue(CodeRole::InitialLevelReturn)) {
        std::string line(Text(CodeRole::OspReturnToLevel));
        line += Code(CodeRole::OspCycleLevel).address;
        AppendFormatReal(line, InitialLevel(b), 3);
        b.Add(line);
        b.Note(RuleAction::CycleLevelLine);
    }
    if (level == CodeValue(CodeRole::RLevelReturn)) {
        b.Add(Text(CodeRole::OspReturnToR));
        b.Note(RuleAction::CycleLevelLine);
    }
    for (std::string_view word : {kNoRepeatWords[0], kNoRepeatWords[1], Text(CodeRole::InitialLevelReturn),
                                  Text(CodeRole::RLevelReturn)})
        b.code = ReplaceFirst(b.code, word, "");
}

}  // namespace

void ForEachCodeWord(std::string_view code, const std::function<void(std::string_view)>& visit) {
    ForEachCodeWordOf(code, {}, visit);
}

// A "$" number (a macro variable's, running to the end of the text) is one.
void ForEachCodeWordOf(std::string_view code, std::string_view letters,
                       const std::function<void(std::string_view)>& visit) {
    WordScan scan(code, {.dollarNumbers = true, .letters = letters});
    for (TextPiece piece; scan.Next(piece);)
        if (piece.kind == TextPiece::Kind::Word) visit(piece.text);
}

std::vector<std::string_view> CodeWords(std::string_view code) {
    std::vector<std::string_view> words;
    ForEachCodeWord(code, [&words](std::string_view word) { words.push_back(word); });
    return words;
}

bool IsMachineRetract(const BlockInterpreter& nc, std::string_view code) {
    return MachineRetractWords(nc, nc.BlockCount() - 1, code).has_value();
}

std::string_view BlockDeleteMark(const BlockInterpreter& nc, std::string_view code) {
    const std::string_view mark = LeadingMark(nc.GetBlockText(nc.BlockCount() - 1));
    return LeadingMark(code) == mark ? mark : std::string_view();
}

void DetectReferenceReturn(std::string& line, RuleState& state) {
    const std::string_view code = Text(CodeRole::ReferenceReturn);
    size_t at = line.find(code);
    if (at == std::string::npos) return;
    line.erase(at, code.size());
    state.ReturnPending = true;
}

void ApplyBlockRules(const BlockInterpreter& nc, std::string& code, std::string& comment, RuleState& state,
                     LineSink& out, RuleObserver* observer) {
    Block b{nc, nc.BlockCount() - 1, code, comment, state, out, observer, BlockDeleteMark(nc, code)};
    CloseComment(b);
    AnnounceTool(b);
    MoveWorkOffset(b);
    RewriteDwell(b);
    FindMachineRetract(b);
    ToolLengthOffset(b);
    ToolLengthCancel(b);
    CommentOutG5G8(b);
    ReturnToReference(b);
    OpenCannedCycle(b);
}

}  // namespace mirelto
