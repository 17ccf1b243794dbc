#include "compare/MotionWhy.h"

#include "nc/Codes.h"
#include "util/Numbers.h"

namespace mirelto {

namespace {

using motion::Coord;

constexpr const char* kAxisNames[] = {"X", "Y", "Z"};
constexpr const char* kKindNames[] = {"rapid", "feed", "arc CW", "arc CCW"};

// "G54", "G54.1P2" in the FANUC program; "G15H1" in the OSP program.
void AppendFrameName(std::string& out, int frame, Dialect dialect) {
    if (dialect == Dialect::Osp) {
        out += Code(CodeRole::OspWorkOffset).address;
        AppendFormatInt(out, frame, 1);
    } else if (frame <= 6) {
        out += 'G';
        AppendFormatInt(out, CodeValue(CodeRole::WorkOffset1) + frame - 1, 1);
    } else {
        out += Code(CodeRole::ExtendedWorkOffset).address;
        AppendFormatInt(out, frame - 6, 1);
    }
}

void AppendOffset(std::string& out, double mm) {
    if (mm == 0.0) return;
    out += mm > 0 ? " +" : " ";
    AppendFormatReal(out, mm, 3);
}

// One axis where a program's tool ends: "Z home", "X at the reference
// point", "Z0.000 in G15H1", "Y unknown".
void AppendPlace(std::string& out, int axis, const Coord& c, Dialect dialect) {
    const char* name = kAxisNames[axis];
    switch (c.base.kind) {
        case motion::BaseKind::Reference:
            out += axis == motion::kZ ? "Z home" : name;
            if (axis != motion::kZ) out += " at the reference point";
            AppendOffset(out, c.mm);
            return;
        case motion::BaseKind::Reference2:
            out += name;
            out += " at reference point ";
            AppendFormatInt(out, c.base.index, 1);
            AppendOffset(out, c.mm);
            return;
        case motion::BaseKind::Frame:
            out += name;
            AppendFormatReal(out, c.mm, 3);
            out += " in ";
            AppendFrameName(out, c.base.index, dialect);
            return;
        case motion::BaseKind::Unknown:
            break;
    }
    out += name;
    out += " unknown";
}

// "X12.000 in G54", or "Y does not move (Y10.000 in G15H1)".
void AppendWhere(std::string& out, int axis, const Coord& c, bool moved, Dialect dialect) {
    if (moved) {
        AppendPlace(out, axis, c, dialect);
        return;
    }
    out += kAxisNames[axis];
    out += " does not move (";
    AppendPlace(out, axis, c, dialect);
    out += ')';
}

// One program's ends on the axes: "X3.000 in G15H1, Z home".
void AppendEnds(std::string& out, const std::vector<AxisEnds>& ends, Dialect dialect) {
    for (size_t i = 0; i < ends.size(); ++i) {
        const AxisEnds& e = ends[i];
        if (i != 0) out += ", ";
        if (dialect == Dialect::Fanuc)
            AppendWhere(out, e.axis, e.fanuc, e.fanucMoved, dialect);
        else
            AppendWhere(out, e.axis, e.osp, e.ospMoved, dialect);
    }
}

// "FANUC: Z home; OSP: Z0.000 in G15H1".
void AppendBothEnds(std::string& out, const std::vector<AxisEnds>& ends) {
    out += "FANUC: ";
    AppendEnds(out, ends, Dialect::Fanuc);
    out += "; OSP: ";
    AppendEnds(out, ends, Dialect::Osp);
}

// "rapid, feed", or "no move".
void AppendMoves(std::string& out, const std::vector<motion::MoveKind>& kinds) {
    if (kinds.empty()) out += "no move";
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (i != 0) out += ", ";
        out += kKindNames[static_cast<int>(kinds[i])];
    }
}

}  // namespace

MotionFacts ReasonFacts(MotionReason reason) {
    MotionFacts facts;
    facts.reason = reason;
    return facts;
}

MotionFacts EndsFacts(MotionReason reason, const BlockEnds& fanuc, const BlockEnds& osp, std::span<const int> axes) {
    MotionFacts facts = ReasonFacts(reason);
    for (int axis : axes)
        facts.ends.push_back({axis, fanuc.end[axis], osp.end[axis],
                              !motion::SamePlace(fanuc.end[axis], fanuc.start[axis]),
                              !motion::SamePlace(osp.end[axis], osp.start[axis])});
    return facts;
}

MotionFacts RapidBelowFacts(const Coord& fanucLowest, const Coord& ospRapid) {
    MotionFacts facts = ReasonFacts(MotionReason::RapidBelow);
    facts.fanucLowest = fanucLowest;
    facts.ospRapid = ospRapid;
    return facts;
}

MotionFacts MovesFacts(const std::vector<motion::MoveKind>& fanuc, const std::vector<motion::MoveKind>& osp) {
    MotionFacts facts = ReasonFacts(MotionReason::MovesOtherwise);
    facts.fanucMoves = fanuc;
    facts.ospMoves = osp;
    return facts;
}

MotionFacts NotFollowedFacts(Dialect dialect, std::string_view what, bool unknownCode) {
    MotionFacts facts = ReasonFacts(unknownCode ? MotionReason::UnknownCode : MotionReason::NotFollowedCall);
    facts.what = what;
    facts.whatIn = dialect;
    return facts;
}

MotionFacts PassedThroughFacts(const CodeRow& osp) {
    MotionFacts facts = ReasonFacts(MotionReason::PassedThrough);
    facts.what = osp.text;
    facts.whatIn = Dialect::Osp;
    facts.ospMeaning = osp.ospMeaning;
    return facts;
}

MotionFacts PassedThroughFacts(const CodeRow& osp, const BlockEnds& fanuc, const BlockEnds& ospEnds,
                               std::span<const int> axes) {
    MotionFacts facts = EndsFacts(MotionReason::PassedThrough, fanuc, ospEnds, axes);
    const MotionFacts code = PassedThroughFacts(osp);
    facts.what = code.what;
    facts.whatIn = code.whatIn;
    facts.ospMeaning = code.ospMeaning;
    return facts;
}

MotionFacts FramesMergedFacts(int first, int second) {
    MotionFacts facts = ReasonFacts(MotionReason::FramesMerged);
    facts.firstFrame = first;
    facts.secondFrame = second;
    return facts;
}

namespace {

const char* InProgram(Dialect dialect) {
    return dialect == Dialect::Fanuc ? " in the FANUC program" : " in the OSP program";
}

// "G55", "G54.1 P2": a FANUC frame as the sentence of merged frames names it.
std::string FanucFrameWords(int frame) {
    if (frame <= 6) return "G" + std::to_string(CodeValue(CodeRole::WorkOffset1) + frame - 1);
    return std::string(Code(CodeRole::ExtendedWorkOffset).text) + " P" + std::to_string(frame - 6);
}

}  // namespace

std::string MotionWhy(const MotionFacts& facts) {
    std::string why;
    switch (facts.reason) {
        case MotionReason::PassedThrough:
            // The sentence is whole: no full stop is added.
            return facts.what + " passed through: on an OSP control " + facts.what + " " + std::string(facts.ospMeaning);
        case MotionReason::EndsLower:
            why = "The OSP tool ends this block lower than the FANUC tool. ";
            AppendBothEnds(why, facts.ends);
            break;
        case MotionReason::RapidBelow:
            why = "The OSP program makes a rapid move below every height the FANUC tool holds in this block. FANUC: ";
            AppendPlace(why, motion::kZ, facts.fanucLowest, Dialect::Fanuc);
            why += "; OSP: ";
            AppendPlace(why, motion::kZ, facts.ospRapid, Dialect::Osp);
            break;
        case MotionReason::RapidIntoWork:
            why = "The OSP program makes a rapid move below the work's Z0 where the FANUC tool stands on the Z home "
                  "base. ";
            AppendBothEnds(why, facts.ends);
            break;
        case MotionReason::BelowIncomparable:
            why = "The two positions cannot be compared, and one tool ends below every height the other holds in "
                  "this block (";
            AppendBothEnds(why, facts.ends);
            why += ')';
            break;
        case MotionReason::Incomparable:
            why = "The two positions cannot be compared (";
            AppendBothEnds(why, facts.ends);
            why += ')';
            break;
        case MotionReason::NotKnown:
            why = "Where a tool stands after this block is not known (a call or value the models do not follow)";
            break;
        case MotionReason::UnknownCode:
            why = facts.what + InProgram(facts.whatIn) +
                  " is a code the motion model does not know: the axes the block gives are unknown until a block "
                  "gives them again";
            break;
        case MotionReason::NotFollowedCall:
            why = facts.what + InProgram(facts.whatIn) +
                  " is not followed: the axes are unknown until a block gives them again";
            break;
        case MotionReason::Turning:
            why = "This looks like a turning program: the conversion and the motion check are made for milling "
                  "programs; no block is followed from here";
            break;
        case MotionReason::ReferenceReturn:
            why = "A reference return: both end at Z home, the OSP program by a rapid raise";
            break;
        case MotionReason::LevelRounding:
            why = "The cycle's return level is written with three decimals. ";
            AppendBothEnds(why, facts.ends);
            break;
        case MotionReason::MovesOtherwise:
            why = "It ends where the FANUC block ends, but moves otherwise. FANUC: ";
            AppendMoves(why, facts.fanucMoves);
            why += "; OSP: ";
            AppendMoves(why, facts.ospMoves);
            break;
        case MotionReason::EndsElsewhere:
            why = "It ends elsewhere. ";
            AppendBothEnds(why, facts.ends);
            break;
        case MotionReason::FramesMerged:
            // The sentence is whole: no full stop is added.
            return "FANUC frames " + FanucFrameWords(facts.firstFrame) + " and " + FanucFrameWords(facts.secondFrame) +
                   " both become " + std::string(Code(CodeRole::OspWorkOffset).text) + " H" +
                   std::to_string(motion::ConvertedFrame(facts.secondFrame));
    }
    return why + '.';
}

namespace {

// "OSP: Z0.000 in G15H1 ← FANUC: Z home": the OSP end first, as a mark on the
// OSP path reads.
void AppendMarkEnds(std::string& out, const std::vector<AxisEnds>& ends) {
    out += "OSP: ";
    AppendEnds(out, ends, Dialect::Osp);
    out += " \u2190 FANUC: ";
    AppendEnds(out, ends, Dialect::Fanuc);
}

}  // namespace

std::string MotionMarkText(const MotionFacts& facts) {
    std::string mark;
    if (facts.reason == MotionReason::RapidBelow) {
        mark = "OSP: rapid to ";
        AppendPlace(mark, motion::kZ, facts.ospRapid, Dialect::Osp);
        mark += " \u2190 FANUC: ";
        AppendPlace(mark, motion::kZ, facts.fanucLowest, Dialect::Fanuc);
        return mark;
    }
    if (facts.reason == MotionReason::PassedThrough) mark = facts.what + " passed through";
    if (facts.ends.empty()) return mark;
    if (!mark.empty()) mark += ": ";
    AppendMarkEnds(mark, facts.ends);
    return mark;
}

}  // namespace mirelto
