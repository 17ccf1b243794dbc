// An NC program turned into moves, one line at a time.
//
// The model keeps its modal state only, never the program: feed it each line
// with its number, read that line's moves and findings, go on.  Both dialects
// share the machinery; what a code means is its row's action in the
// catalogue (nc/Codes.h), read in the dialect followed.  Both start with the
// tool at the machine's home: Z home, X and Y at the reference point.
//
// Bad or unknown input never stops it: an unknown M code moves nothing; a
// G code it does not know leaves its block not followed and the axes the
// block gives unknown (the code may give them any meaning); either is named
// once; a line that cannot be read at all is a finding; nothing is thrown.
//
// What it takes as read, where the program leaves a choice:
// - a number is the value written, with or without its point, in both
//   dialects (the conversion copies it unchanged);
// - the axis words of a block with G43, G49 (FANUC) or G56, G53 (OSP) move
//   in the modal motion: those codes only note the tool length;
// - G92 shifts every frame alike, as a FANUC control shifts them all; one
//   set where the tool stood on no frame's base (at home) leaves another
//   frame's zero unknown;
// - an OSP cycle without M53 or M54 returns to the R level;
// - a block-delete "/" does not skip its block.
//
// Files: MotionModel.cpp (the block, step by step), MotionArcs.cpp (arcs),
// MotionCycles.cpp (canned cycles).
#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "motion/BlockText.h"
#include "motion/Coordinate.h"
#include "nc/Codes.h"
#include "motion/Move.h"

namespace mirelto::motion {

// Whether a model writes its findings.  A caller that never reads them (the
// motion check) drops them: an arc that does not fit can come on every line,
// and its sentence costs more than its move.
enum class Findings { Written, Dropped };

class MotionModel {
public:
    explicit MotionModel(Dialect dialect, Findings findings = Findings::Written);
    // A caller that asks only where the tool stands (Position, ProgramZ)
    // drops the moves too: Feed then gives none, and costs less.
    void DropMoves() { movesDropped_ = true; }

    // Reads one line (UTF-8) with its line number.  Gives the moves of that
    // line, valid until the next call; changes the modal state, and the
    // findings (LineFindings).  Never throws.
    std::span<const Move> Feed(std::string_view line, long lineNumber) noexcept;
    // The same for a line already read with this dialect's marks
    // (ReadBlockText): a caller that reads one line in both dialects reads
    // it once.  `block` views its line, which must outlive the call.
    std::span<const Move> Feed(const BlockText& block, long lineNumber) noexcept;
    // What the last line fed gave to say: unknown codes (once per program),
    // arcs whose radius does not fit, the first call not followed.  Empty
    // when the findings are dropped; the moves are the same.
    std::span<const Finding> LineFindings() const { return findings_; }
    // What the last line fed was not followed for: the first G code it gave
    // that the model does not know, as written ("G68"), or the call or
    // statement it made ("a macro statement"); empty when it was followed.
    // Kept when findings are dropped.
    std::string_view NotFollowedHere() const { return notFollowedHere_; }
    bool UnknownCodeHere() const { return unknownCodeHere_; }
    // The rows of the codes the last line gave that mean something else in
    // a FANUC program (their `ospMeaning`); only the OSP model gives any.
    std::span<const CodeRow* const> OtherMeaningsHere() const { return otherMeaningsHere_; }

    // The line from which the FANUC program plainly reads as one for a lathe
    // (a U or W axis, G76 P of six digits, G96 or G97 under G18 before any
    // Y), 0 while it does not.  From there no block is followed.
    long TurningFrom() const { return turningFrom_; }

    // The tool's Z in the program's own coordinates now (the frame in force,
    // its G92 and G52 settings), in the program's units; none when the tool
    // stands on another base (Z home after a return) or nowhere known.
    std::optional<double> ProgramZ() const;

    // The tool's point now.
    const Point& Position() const { return position_; }
    int Frame() const { return frame_; }

private:
    // Cycle state (motion/MotionCycles.cpp).
    struct Cycle {
        int code = 0;                // 73 ... 89, 0 when none is in force
        int axis = kZ;               // the hole's axis: the normal of the plane the cycle began in
        Coord initialLevel;          // the tool on that axis when the cycle began
        Coord rLevel = kUnknownCoord;
        Coord depth = kUnknownCoord;
        double peck = 0.0;           // Q, mm
        bool toInitialLevel = true;  // FANUC G98 (the default) or G99
        bool toSetLevel = false;     // OSP M53 (true) or M54 (false, the default)
        Coord setLevel = kUnknownCoord;  // OSP G71 Z, on the Z axis only
    };

    // What the codes of one block ask for.
    struct BlockCodes;

    // Reads `line` into block_, or takes `given`, and reads the block;
    // a failure is the line's finding.
    std::span<const Move> FeedLine(std::string_view line, const BlockText* given, long lineNumber) noexcept;
    // The steps of one block, on block_ (MotionModel.cpp).
    void ReadBlock();                                // its numbered steps, in order
    void ReadCodes(BlockCodes& codes);               // fills `codes`; names unknown codes
    void ApplyModes(const BlockCodes& codes);        // changes the modal state
    bool TurningSigns() const;                       // the block, read with its modes, is a lathe's
    bool ApplyNonModal(const BlockCodes& codes);     // true when the axis words were the code's
    void MoveAxes();                                 // the modal motion of the axis words
    // Adds a move from the tool's point to `to` and takes the tool there.
    void Straight(MoveKind kind, const Point& to);
    void StraightIfMoves(MoveKind kind, const Point& to);  // the same, unless it goes nowhere
    void Arc(MoveKind kind, const Point& to);        // MotionArcs.cpp: the centre and its checks
    // MotionCycles.cpp: the block's cycle words and holes; one hole; the way
    // down to the depth; the level a hole ends at.
    void CycleBlock();
    void DrillHole(const Point& hole);
    void DrillDown();
    Coord ReturnLevel() const;

    // The target of the axes the block gives, in the frame and distance mode
    // in force; the others stay.
    Point Target() const;
    bool GivesAxis(int axis) const;                  // X, Y or Z written in the block
    double Mm(double programValue) const;            // inches made mm under G20
    Coord Zero(int axis) const;                      // where the program's 0 of an axis lies
    void SetFrame(int frame);                        // selects a frame, its zero shifted by G92
    void ForgetAxes();                               // every axis unknown
    void NotFollowed(std::string_view what);         // axes unknown; said once per program
    // A finding for a code or text not named before: before + code + after.
    void Name(std::string_view code, std::string_view before, std::string_view after);
    void Find(std::string text);                     // a finding of the line being read
    bool WritesFindings() const { return findingsKind_ == Findings::Written; }

    Dialect dialect_;
    Findings findingsKind_;
    bool movesDropped_ = false;
    long line_ = 0;
    BlockText block_;
    std::vector<Move> moves_;
    std::vector<Finding> findings_;
    std::string notFollowedHere_;
    bool unknownCodeHere_ = false;
    std::vector<const CodeRow*> otherMeaningsHere_;
    std::set<std::string, std::less<>> named_;  // unknown codes already named
    bool notFollowedSaid_ = false;
    bool sawY_ = false;     // a Y word so far (a lathe has none)
    long turningFrom_ = 0;

    Point position_{kReferenceCoord, kReferenceCoord, kReferenceCoord};
    MoveKind motion_ = MoveKind::Rapid;
    bool cycleMode_ = false;
    Plane plane_ = Plane::XY;
    Units units_ = Units::Millimetre;
    bool incremental_ = false;
    int frame_ = 1;
    Coord setZero_[kAxisCount] = {kUnknownCoord, kUnknownCoord, kUnknownCoord};  // G92
    bool hasSetZero_[kAxisCount] = {false, false, false};
    double localShift_[kAxisCount] = {0.0, 0.0, 0.0};  // G52
    int lengthComp_ = 49;
    int cutterComp_ = 40;
    bool modalCall_ = false;
    Cycle cycle_;
    long pecksLeft_ = 0;  // the pecks a cycle block may still expand; -1 once it ran out
};

}  // namespace mirelto::motion
