// The block interpreter: an NC program taken one block (one line) at a time.
//
// Every block read stays in the history, so any block can be asked about
// later by its index: its line, its code text, every address word and G-code
// group in force, its absolute position, its tools and its comment state.
//
// Block 0 is the seed block (line "G90G00G17", X 0, Y 0, Z 500, tools 0);
// block k is the k-th line read since construction or Reset.  Every
// per-block reader except GetBlockText reads index 0 as the latest block.
//
// The operations are grouped by the file that implements them:
//   BlockInterpreter.cpp          state, Reset and the per-block readers
//   InterpretBlock.cpp      ReadBlock, the interpretation of one block:
//                           decoded and checked, then recorded at once
//   CommentSplit.cpp  the split of a line into code and comments
//   BlockQueries.cpp   the questions about a block's codes
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interp/DecodedBlock.h"
#include "nc/History.h"
#include "nc/ModalGroups.h"
#include "nc/CodeNumbers.h"
#include "nc/Codes.h"
#include "nc/TextList.h"
#include "nc/WordGroups.h"

namespace mirelto {

// Where a block's line leaves the comments, which decides how the next line
// is split into code and comments.  The numbers are those the interpreter
// has always written for them.
enum class CommentState {
    SyntaxError = -1,   // an end with no comment open, or more than one comment open at the line end
    NoComment = 0,      // no delimiter in the line and no comment carried into it
    ClosedInLine = 1,   // the line ends outside a comment after holding one
    OpenAtLineEnd = 2,  // the line ends inside a comment that goes on in the next line
};

// Whether a line of this state ends outside a comment: its code text is then
// split by every pair in force, not by the first pair alone.
constexpr bool EndsOutsideComment(CommentState state) {
    return state == CommentState::NoComment || state == CommentState::ClosedInLine;
}

// The interpreter owns its word groups and answers through its readers and
// queries; the groups themselves are open to reading only.
class BlockInterpreter {
public:
    static constexpr int kStandardToolChangeCode = CodeValue(CodeRole::ToolChange);

    // A new interpreter holding the seed block, with the M code of a tool
    // change and up to three comment delimiter pairs (begin, end).
    explicit BlockInterpreter(int toolChangeCode = kStandardToolChangeCode, std::string begin1 = "(",
                         std::string end1 = ")", std::string begin2 = "", std::string end2 = "",
                         std::string begin3 = "", std::string end3 = "");
    BlockInterpreter(const BlockInterpreter&) = delete;
    BlockInterpreter& operator=(const BlockInterpreter&) = delete;

    // ---- state and history ----

    // Records one block; gives the new BlockCount.  Raises
    // CommentSyntaxError when the block before ended in a comment syntax
    // error; the interpreter must then be Reset before it is used again.
    // A block that fails (that error, or a number it cannot take) leaves
    // the interpreter as it was.
    int ReadBlock(std::string_view line);
    // Starts the history over: afterwards the object answers as a new one
    // built with the standard tool-change code and delimiters.
    void Reset();
    // The number of blocks held, the seed block included.  Changes nothing.
    int BlockCount() const { return Blocks; }
    // Forgets all but the latest `keep` blocks (at least 3), keeping every
    // modal state: the latest blocks answer as before, under new indexes
    // counted from the oldest block kept.  For a reader that follows a whole
    // program without the pass's re-seed, in bounded memory.
    void ForgetOldBlocks(int keep);

    // The line given to ReadBlock for `block` (here 0 means block 0); an
    // index outside the history raises std::out_of_range.  The view stays
    // valid until the next ReadBlock or Reset.
    std::string_view GetBlockText(int block) const;
    // The readers below give a value recorded for `block` (0: the latest
    // block, an index outside the history: the nearest block held) and
    // change nothing.
    // The X, Y and Z words in force, as written (incremental or absolute).
    double GetX(int block) const;
    double GetY(int block) const;
    double GetZ(int block) const;
    // The absolute position reached.
    double GetAbsoluteX(int block) const;
    double GetAbsoluteY(int block) const;
    double GetAbsoluteZ(int block) const;
    // The T word in force, cut to an integer.
    int GetT(int block) const;
    // The tool in the spindle.
    int GetActiveTool(int block) const;
    // Where the block's line leaves the comments.
    CommentState GetCommentState(int block) const;

    // The G word of the distance and the motion group as written for
    // `block`; index 0 is the seed block here, and past the end gives "".
    std::string GetDistanceModeText(int block) const;
    std::string GetMotionModeText(int block) const;
    // The cycle code and the return-level code of `block`, cut to integers.
    int GetCycleCode(int block) const;
    int GetReturnLevelCode(int block) const;
    // The standard work offset (54 ... 59) in force at `block`.
    int GetStandardWorkOffsetCode(int block) const;

    // The word records, read-only.
    const CoordinateWords& Coordinates() const { return coordinates_; }
    const ToolWords& Tools() const { return tools_; }
    const SequenceNumberWord& SequenceNumber() const { return sequenceNumber_; }
    const FeedWord& Feed() const { return feed_; }
    const ModalGroups& Groups() const { return groups_; }

    // ---- code and comment split ----

    // The code text of `block` (0: the latest): its line without the
    // comments of every pair in force.  Changes nothing.
    std::string GetCodeText(int block) const;
    // GetCodeText without a copy for a finished block; `scratch` holds a
    // text that had to be worked out.  The view stays valid until the next
    // ReadBlock or Reset.
    std::string_view CodeTextView(int block, std::string& scratch) const;
    // The comment text of `block` (0: the latest): its comments of every
    // pair in force, in order.  Changes nothing.
    std::string GetCommentText(int block) const;
    // The comments of `text` under the pair (begin, end), taking the
    // comment state of `block` as the text's own.  Changes nothing.
    std::string CollectComments(std::string_view text, std::string_view begin, std::string_view end,
                                int block) const;
    // `text` without its comments under the pair (begin, end), taking the
    // comment state of `block` as the text's own.  Changes nothing.
    std::string StripComments(std::string_view text, std::string_view begin, std::string_view end, int block) const;
    // The comment state `text` leaves under the pair (begin, end) when the
    // block before `block` left the one it recorded.  Changes nothing.
    CommentState ScanCommentState(std::string_view text, std::string_view begin, std::string_view end,
                                  int block) const;
    // Whether `text` carries the code of this letter and value, compared by
    // value (G0 = G00 = G0.0, G54.1 is not G54).  An unreadable number
    // raises NumberFormatError.
    static bool TextHasCodeValue(std::string_view text, char letter, double value);
    // The values of the codes of this letter in `text`, in order, up to the
    // first whose number cannot be read: TextHasCodeValue finds a value
    // exactly when it is among them (and raises when it is not and one is
    // unreadable), so that many questions about one text read it once.
    static void CodeValuesOf(std::string_view text, char letter, CodeNumbers& values);
    // Fills `list` with the number text behind every run of `letter` in
    // `text` and gives how many; leaves `list` as it was and gives 0 when
    // `text` has no `letter`.
    static int ExtractCodeNumbers(std::vector<std::string>& list, std::string_view text, char letter);

    // ---- block queries ----
    // Each gives an answer about `block` (0: the latest) and changes
    // nothing; a G code compares by value, an unreadable one raises
    // NumberFormatError.

    // Whether the code text carries the G code of this value.
    bool HasGCode(double value, int block) const {
        // A whole code below 128, nearly every question, is a bit test.
        if (CodeNumbers::IsInSet(value)) {
            const GCodeNumbers& numbers = NumbersOf(block);
            if (!numbers.hasUnreadable) return numbers.HoldsWhole(static_cast<int>(value));
        }
        return HasAnyGCode(value, block);
    }
    // Whether it selects a standard work offset (G54 ... G59).
    bool HasStandardWorkOffset(int block) const;
    // Whether it selects an extended work offset (G54.1 P).
    bool HasExtendedWorkOffset(int block) const;
    // The work offset it selects: 54 ... 59, the P number of G54.1, or 0.
    int GetWorkOffset(int block) const;
    // Whether its first T word calls up a tool (a number above 0).
    bool HasProgrammedTool(int block) const;
    // The tool its first T word calls up, or 0.
    int GetProgrammedTool(int block) const;
    // Whether the latest block's first M word is `toolChangeCode` (none:
    // the interpreter's own tool-change code).
    bool IsToolChangeBlock(std::optional<int> toolChangeCode = std::nullopt) const;
    // The latest block's T number when it is a tool-change block, or 0.
    int GetToolAtChange(std::optional<int> toolChangeCode = std::nullopt) const;
    // Whether the first M word of `text` is `toolChangeCode` (none: the
    // interpreter's own tool-change code).
    bool FirstMCodeIs(std::string_view text, std::optional<int> toolChangeCode = std::nullopt) const;
    // Whether the first T word of `text` calls up a tool.
    static bool TextHasProgrammedTool(std::string_view text);
    // The tool the first T word of `text` calls up, or 0.
    static int ProgrammedToolInText(std::string_view text);

    // ---- the settings Reset restores ----

    // The comment delimiter pairs, begins and ends: pair 1 is always in
    // force, pair 2 or 3 only with a begin.  Changes nothing.
    const std::array<std::string, 3>& CommentBegins() const { return commentBegin_; }
    const std::array<std::string, 3>& CommentEnds() const { return commentEnd_; }

private:
    std::array<std::string, 3> commentBegin_;
    std::array<std::string, 3> commentEnd_;
    int toolChangeCode_ = kStandardToolChangeCode;
    struct Position {
        double X, Y, Z;
    };
    Position toolChangePosition_{0.0, 0.0, 500.0};

    // The G-code numbers of one stored code text, read once for the several
    // queries the rules make of the same block.
    struct GCodeNumbers : CodeNumbers {
        int block = -1;
        long generation = -1;
        std::string unreadable;  // the first entry that cannot be read
        bool hasUnreadable = false;

        void Clear() {
            CodeNumbers::Clear();
            hasUnreadable = false;
        }
    };

    void SetInitialState();
    // ReadBlock's three phases.  Decode works the block out into `d` and
    // raises every failure of the block, changing nothing; Reserve makes
    // room in every history (it may fail for want of memory, recording
    // nothing); Commit records the block and cannot fail.
    void Decode(std::string_view line, int newBlock, DecodedBlock& d) const;
    void Reserve(const DecodedBlock& d);
    // Room made for a run of blocks in every history at once.  Every text a
    // block records is at most its line or its working text plus a few
    // bytes (an address, a seed's text, an arc centre's zero), so a block of
    // short texts takes its room from what is left; a longer one, or a
    // history that shrank (Reset, ForgetOldBlocks), makes room word by word.
    struct Room {
        static constexpr size_t kBlocks = 64;
        static constexpr size_t kSlack = 64;         // address, seed or fixed text beyond the block's own
        static constexpr size_t kShortText = 256;    // the longest text a run's room is made for
        size_t blocks = 0;  // blocks every history has room for
        size_t bytes = 0;   // text bytes every text history has room for
    };
    void ReserveRun();
    void ReserveEach(const DecodedBlock& d);
    Room room_;
    void Commit(const DecodedBlock& d) noexcept;
    // Every history a block records into, each with the part of a decoded
    // block it records, listed once: making room, recording, starting over
    // and forgetting old blocks all walk this same list.
    template <class Visit>
    void ForEachHistory(Visit&& visit) {
        visit(BlockTexts, &DecodedBlock::line);
        visit(coordinates_, &DecodedBlock::coordinates);
        visit(tools_, &DecodedBlock::tools);
        visit(sequenceNumber_, &DecodedBlock::sequenceNumber);
        visit(feed_, &DecodedBlock::feed);
        visit(groups_, &DecodedBlock::groups);
        visit(AbsoluteX, &DecodedBlock::absoluteX);
        visit(AbsoluteY, &DecodedBlock::absoluteY);
        visit(AbsoluteZ, &DecodedBlock::absoluteZ);
        visit(CommentStates, &DecodedBlock::state);
        visit(CodeTexts, &DecodedBlock::CodeText);
        visit(NextTools, &DecodedBlock::nextTool);
        visit(ActiveTools, &DecodedBlock::activeTool);
        visit(ToolWordsOfBlocks, &DecodedBlock::toolWords);
    }
    int Latest(int block) const { return block == 0 ? Blocks - 1 : block; }
    // The stored code text of `block` (after the 0 rule); raises
    // std::out_of_range outside the history.
    std::string_view StoredCodeText(int block) const;

    // Whether the stored code text of `block` carries the G code of `codeValue`.
    bool StoredTextHasGCode(int block, double codeValue) const;
    // HasGCode for any value, and for a text with an unreadable code.
    bool HasAnyGCode(double value, int block) const;
    // The G-code numbers of the stored code text of `block`, read once.
    const GCodeNumbers& NumbersOf(int block) const {
        block = Latest(block);
        if (gNumbers_.block == block && gNumbers_.generation == generation_) return gNumbers_;
        return ReadNumbersOf(block);
    }
    const GCodeNumbers& ReadNumbersOf(int block) const;
    // The code text of a line whose own comment state is taken as `state`.
    std::string CodeTextOf(std::string_view line, CommentState state) const;
    void CodeTextInto(std::string& code, std::string_view line, CommentState state) const;
    void StripInto(std::string& out, std::string_view text,
                   std::string_view begin, std::string_view end, CommentState state) const;
    std::string StripWith(std::string_view text,
                          std::string_view begin, std::string_view end, CommentState state) const;
    std::string CollectWith(std::string_view text,
                            std::string_view begin, std::string_view end, CommentState state) const;
    CommentState ComputeStateOf(std::string_view line, int block) const;
    // Whether a line read outside a comment is all code: it holds no
    // delimiter, and the pairs are such that its code text is then the line
    // itself, its comment text empty and its own state NoComment.
    bool IsPlainCode(std::string_view line) const;

    // The codes ReadBlock's steps look for in the working text, found in
    // one walk over its G and M codes.
    struct RewriteCodes {
        explicit RewriteCodes(std::string_view work);
        bool dwell = false;              // G04 or G4
        bool referenceReturn = false;    // G28
        bool subprogramEnd = false;      // M99
        bool coordinateSetting = false;  // G92
        bool absolute = false;           // G90
        bool replaced = false;           // a step replaced the whole text
    };

    // ReadBlock's steps on the working text.
    void RewriteDwell(std::string& work, RewriteCodes& codes) const;
    void RewriteReferenceReturn(std::string& work, RewriteCodes& codes) const;
    void RewriteToolChange(std::string& work) const;
    void RewriteSubprogramEnd(std::string& work, RewriteCodes& codes) const;
    void RewriteCoordinateSetting(std::string& work, const RewriteCodes& codes) const;
    void FillAbsolute(std::string& work, const RewriteCodes& codes, int newBlock) const;
    void DecodePosition(DecodedBlock& d, int newBlock) const;
    void DecodeTools(DecodedBlock& d, int newBlock) const;

    CoordinateWords coordinates_;
    ToolWords tools_;
    SequenceNumberWord sequenceNumber_;
    FeedWord feed_;
    ModalGroups groups_;

    TextList BlockTexts;
    History<double> AbsoluteX, AbsoluteY, AbsoluteZ;
    History<int> NextTools;
    History<int> ActiveTools;
    History<CommentState> CommentStates;
    // Each block's first T and M numbers, noted as it is read: the tool
    // questions need no search of its code text.
    History<BlockToolWords> ToolWordsOfBlocks;
    TextList CodeTexts;
    int Blocks = 0;  // BlockCount

    mutable GCodeNumbers gNumbers_;

    // The tool words of a block from its decoded words, when its working
    // text still stands for its code text, or else from its code text.
    static BlockToolWords ToolWordsOf(const BlockWords& block, bool sameCodeText, std::string_view codeText);
    // The first number after `letter` in the code text of `block`, or NoValue.
    double FirstWordOfBlock(int block, char letter) const;
    long generation_ = 0;  // changes with every block recorded and every Reset
    // The block being read, kept to reuse its storage.
    DecodedBlock decoded_;
};

}  // namespace mirelto
