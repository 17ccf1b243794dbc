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
//   InterpretBlock.cpp      ReadBlock, the interpretation of one block
//   CommentSplit.cpp  the split of a line into code and comments
//   BlockQueries.cpp   the questions about a block's codes
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "nc/History.h"
#include "nc/ModalGroups.h"
#include "nc/NcCodes.h"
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
    static constexpr int kStandardToolChangeCode = codes::kToolChange;
    // Stands for ToolChangeCode in the tool-change questions.
    static constexpr int kToolChangeCodeMark = -999;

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
    int BlockCount() const { return Blocks; }
    // Forgets all but the latest `keep` blocks (at least 3), keeping every
    // modal state: the latest blocks answer as before, under new indexes
    // counted from the oldest block kept.  For a reader that follows a whole
    // program without the pass's re-seed, in bounded memory.
    void ForgetOldBlocks(int keep);

    // The line given to ReadBlock for block i (here 0 means block 0); an
    // index outside the history raises std::out_of_range.  The view stays
    // valid until the next ReadBlock or Reset.
    std::string_view GetBlockText(int i) const;
    double GetX(int i) const;
    double GetY(int i) const;
    double GetZ(int i) const;
    double GetAbsoluteX(int i) const;
    double GetAbsoluteY(int i) const;
    double GetAbsoluteZ(int i) const;
    int GetT(int i) const;
    int GetActiveTool(int i) const;
    CommentState GetCommentState(int i) const;

    // The G word of the distance and the motion group as written for block
    // i; index 0 is the seed block here, and past the end gives "".
    std::string GetDistanceModeText(int i) const;
    std::string GetMotionModeText(int i) const;
    // The cycle code and the return-level code of block i, cut to integers.
    int GetCycleCode(int i) const;
    int GetReturnLevelCode(int i) const;
    // The standard work offset (54 ... 59) in force at block i.
    int GetStandardWorkOffsetCode(int i) const;

    // The word records, read-only.
    const CoordinateWords& Coordinates() const { return coordinates_; }
    const ToolWords& Tools() const { return tools_; }
    const SequenceNumberWord& SequenceNumber() const { return sequenceNumber_; }
    const FeedWord& Feed() const { return feed_; }
    const ModalGroups& Groups() const { return groups_; }

    // ---- code and comment split ----

    std::string GetCodeText(int i) const;
    // GetCodeText without a copy for a finished block; `scratch` holds a
    // text that had to be worked out.  The view stays valid until the next
    // ReadBlock or Reset.
    std::string_view CodeTextView(int i, std::string& scratch) const;
    std::string GetCommentText(int i) const;
    std::string CollectComments(std::string_view t, std::string_view b, std::string_view e, int i) const;
    std::string StripComments(std::string_view t, std::string_view b, std::string_view e, int i) const;
    CommentState ScanCommentState(std::string_view t, std::string_view b, std::string_view e, int i) const;
    // Whether t carries the G or M code c, compared by value (G0 = G00 =
    // G0.0, G54.1 is not G54).  An unreadable number raises
    // NumberFormatError.
    static bool TextHasCode(std::string_view t, std::string_view c);
    // TextHasCode for a code given as its letter and value.
    static bool TextHasCodeValue(std::string_view t, char l, double v);
    static int ExtractCodeNumbers(std::vector<std::string>& list, std::string_view t, char l);

    // ---- block queries ----

    bool HasGCode(double v, int i) const;
    bool HasStandardWorkOffset(int i) const;
    bool HasExtendedWorkOffset(int i) const;
    int GetWorkOffset(int i) const;
    bool HasProgrammedTool(int i) const;
    int GetProgrammedTool(int i) const;
    bool IsToolChangeBlock(int m) const;
    int GetToolAtChange(int m) const;
    bool FirstMCodeIs(std::string_view t, int m) const;
    static bool TextHasProgrammedTool(std::string_view t);
    static int ProgrammedToolInText(std::string_view t);
    int ToolAtChangeInText(std::string_view t, int m) const;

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
    struct GCodeNumbers {
        int block = -1;
        long generation = -1;
        std::vector<double> values;  // the readable entries, in order
        std::string unreadable;      // the first entry that cannot be read
        bool hasUnreadable = false;
    };

    // How far ReadBlock got with a block, so that a failure can take back
    // what the block recorded.
    enum class Recorded { Nothing, Text, Words, Position, Block };

    void SetInitialState();
    int Interpret(std::string_view line, int n, Recorded& recorded);
    void ScanWords(const BlockWords& block);
    void TakeBack(Recorded recorded);
    int Latest(int i) const { return i == 0 ? Blocks - 1 : i; }
    // The stored code text of block i (after the 0 rule); raises
    // std::out_of_range outside the history.
    std::string_view StoredCodeText(int i) const;

    // Whether the stored code text of block i carries the G code of value v.
    bool StoredTextHasGCode(int i, double v) const;
    // The G-code numbers of the stored code text of block i.
    const GCodeNumbers& NumbersOf(int i) const;
    // The code text of a line whose own comment state is taken as `state`.
    std::string CodeTextOf(std::string_view line, CommentState state) const;
    void CodeTextInto(std::string& code, std::string_view line, CommentState state) const;
    void StripInto(std::string& out, std::string_view t, std::string_view b, std::string_view e, CommentState state) const;
    std::string StripWith(std::string_view t, std::string_view b, std::string_view e, CommentState state) const;
    std::string CollectWith(std::string_view t, std::string_view b, std::string_view e, CommentState state) const;
    CommentState ComputeStateOf(std::string_view line, int i) const;
    // Whether a line read outside a comment is all code: it holds no
    // delimiter, and the pairs are such that its code text is then the line
    // itself, its comment text empty and its own state NoComment.
    bool IsPlainCode(std::string_view line) const;

    // The codes ReadBlock's steps look for in the working text, found in
    // one walk over its G and M codes.
    struct RewriteCodes {
        explicit RewriteCodes(std::string_view w);
        bool dwell = false;              // G04 or G4
        bool referenceReturn = false;    // G28
        bool subprogramEnd = false;      // M99
        bool coordinateSetting = false;  // G92
        bool absolute = false;           // G90
        bool replaced = false;           // a step replaced the whole text
    };

    // ReadBlock's steps on the working text.
    void RewriteDwell(std::string& w, RewriteCodes& codes) const;
    void RewriteReferenceReturn(std::string& w, RewriteCodes& codes) const;
    void RewriteToolChange(std::string& w) const;
    void RewriteSubprogramEnd(std::string& w, RewriteCodes& codes) const;
    void RewriteCoordinateSetting(std::string& w, const RewriteCodes& codes) const;
    void FillAbsolute(std::string& w, const RewriteCodes& codes, int n) const;
    void RecordAbsolutePosition(const std::string& w, int n);
    void RecordTools(int n);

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
    TextList CodeTexts;
    int Blocks = 0;  // BlockCount

    mutable GCodeNumbers gNumbers_;
    // The first T and M numbers of the latest block's code text (NoValue
    // for a letter it lacks), noted as the block is read: the tool questions
    // of the block itself and of the rules need no search.
    struct LatestToolWords {
        long generation = -1;
        double t = 0.0, m = 0.0;
    };
    LatestToolWords latestTools_;
    void NoteToolWords(const BlockWords* block, bool sameCodeText);
    // The first number after `letter` in block i's code text, or NoValue.
    double FirstWordOfBlock(int i, char letter) const;
    long generation_ = 0;  // changes with every block taken and every Reset
    // ReadBlock's code text and working text, kept to reuse their storage.
    std::string codeBefore_, work_;
};

}  // namespace mirelto
